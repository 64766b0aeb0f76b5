// mixerids.h — control IDs of the mixer's template "JVMIXER".
#pragma once

#define IDC_MIX_REDAMPER_LABEL 101
#define IDC_MIX_OUTBUS_LABEL 102

#define IDC_MIX_FIRST_BAR 401   // Vc_scrollers record i is bar 401 + i
#define IDC_MIX_TEXT_DELTA 100  // a bar's value text is its ID + 100
#define IDC_MIX_LEVEL 401       // 401..404 tone level faders, 405 patch level
#define IDC_MIX_MASTER 405
#define IDC_MIX_PAN 406  // 406..409 tone pan
#define IDC_MIX_CHORUS_SEND 410
#define IDC_MIX_REVERB_SEND 414
#define IDC_MIX_DRY 418
#define IDC_MIX_VEL_LOWER 422
#define IDC_MIX_VEL_UPPER 426
#define IDC_MIX_CHORUS_LEVEL 430
#define IDC_MIX_CHORUS_RATE 431
#define IDC_MIX_CHORUS_DEPTH 432
#define IDC_MIX_CHORUS_FEEDBACK 433
#define IDC_MIX_BEND_UP 434
#define IDC_MIX_BEND_DOWN 435
#define IDC_MIX_REVERB_LEVEL 436
#define IDC_MIX_REVERB_TIME 437
#define IDC_MIX_REVERB_FEEDBACK 438
#define IDC_MIX_PORTA_TIME 439
#define IDC_MIX_PATCH_PAN 440
#define IDC_MIX_ANALOG_FEEL 441
#define IDC_MIX_FXM_DEPTH 442  // 442..445
#define IDC_MIX_LAST_BAR 445
#define N_VC_SCROLLERS 45
#define N_VC_FADERS 5

#define IDC_MIX_WAVE 651         // 651..654 waveform names
#define IDC_MIX_TONE_ACTIVE 655  // 655..658
#define IDC_MIX_MIDI_VOLUME 659
#define IDC_MIX_HOLD 663
#define IDC_MIX_REDAMPER 667
#define IDC_MIX_FXM 671
#define IDC_MIX_MAIN 675  // 675..678
#define IDC_MIX_SUB 679   // 679..682
#define IDC_MIX_CHORUS_TYPE 707
#define IDC_MIX_CHORUS_MIX 708
#define IDC_MIX_CHORUS_REVERB 709
#define IDC_MIX_REVERB_TYPE 710
#define IDC_MIX_PORTA 711
#define IDC_MIX_PORTA_LEGATO 712
#define IDC_MIX_PORTA_NORMAL 713
#define IDC_MIX_PORTA_TIMETYPE 714
#define IDC_MIX_PORTA_RATETYPE 715
#define IDC_MIX_POLY 716
#define IDC_MIX_SOLO 717
#define IDC_MIX_LEGATO 718
#define IDC_MIX_VEL_RANGE 719
#define IDC_MIX_NAME 720
#define IDC_MIX_DONE 721

// The mixer's edit buttons: tone t (1..4), kind k has ID 683 + 6 (t - 1) + k.
#define IDC_EDIT_FIRST 683
#define IDC_EDIT_LAST 706
