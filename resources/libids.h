// libids.h — control IDs of the Library window's template.
#pragma once

#define IDC_LIB_INTERNAL 801
#define IDC_LIB_CARD 802
#define IDC_LIB_GETBANK 803
#define IDC_LIB_PUTBANK 804
#define IDC_LIB_LOAD 805
#define IDC_LIB_STORE 806
#define IDC_LIB_READFILE 807
#define IDC_LIB_WRITEFILE 808
#define IDC_LIB_CANCEL 809
#define IDC_LIB_PROGRESS 810
#define IDC_LIB_INTERNAL_LABEL 811
#define IDC_LIB_CARD_LABEL 812
// The performances' lists beside the patches', with their labels.
#define IDC_LIB_PERF_INTERNAL 813
#define IDC_LIB_PERF_CARD 814
#define IDC_LIB_PERF_INTERNAL_LABEL 815
#define IDC_LIB_PERF_CARD_LABEL 816
#define IDC_LIB_BACKUPALL 830
