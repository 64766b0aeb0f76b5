// selunitids.h — control IDs of the unit-number dialog's template "SELUNIT".
#pragma once

// Control IDs of "SELUNIT": unit button n (17..32) is IDC_UNIT_FIRST + n - 17,
// that is cDeviceID + 100.
#define IDC_UNIT_UPDATE 105
#define IDC_UNIT_FIRST 116
#define IDC_UNIT_LAST 131
