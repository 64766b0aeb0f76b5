// dlgnode.h — the list of open modeless dialogs, offered every message first.
#pragma once

#include "platform/win.h"

struct dlg_node {
    dlg_node* next;
    dlg_node* prev;
    HWND hwnd;
};

extern dlg_node* ActList;

void activate(dlg_node* node);
void deactivate(dlg_node* node);
int chk_modeless(LPMSG msg);
