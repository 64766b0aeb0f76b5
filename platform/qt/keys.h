// keys.h — virtual key codes and Qt's keys, both ways (platform/qt/uikeys.cpp).
#pragma once

namespace kp {

int qt_key_of_vk(int vk);   // 0: no such key
int vk_of_qt_key(int key);  // 0: none of ours

}  // namespace kp
