// envpic.h — the envelope picture of the TVA, TVF and Pitch editors: where its
// points lie for a tone's bytes, and the control that draws it and lets the
// user drag its points.
#pragma once

#include "editors/controls.h"
#include "editors/params.h"
#include "platform/win.h"

#define ENV_TVA 0
#define ENV_TVF 1
#define ENV_PITCH 2

#define ENV_SUSTAIN_UNITS 32  // the held part, drawn after T3 at a fixed width
#define ENV_WIDTH_UNITS (4 * 127 + ENV_SUSTAIN_UNITS)
#define ENV_NPOINTS 6  // start, end of T1, T2, T3 (sustain), end of sustain, end of T4
#define ENV_SUSTAIN_POINT 3

struct env_point {
    int x;  // running sum of the times, 0 .. ENV_WIDTH_UNITS
    int y;  // level 0..127
};

// One envelope: the offsets of T1..T4 and L1..L4 in the tone block (-1 for a level
// that is fixed), the fixed levels, the lowest level, and the bars that show them;
// taken from the tone rows' envelope columns and the editor's controls.
struct env_layout {
    short time_off[4];
    short level_off[4];
    short start_level;
    short last_level;  // when level_off[3] is -1
    short level_min;
    short time_bar[4];
    short level_bar[4];  // 0 for none
};
env_layout envelope_layout(int kind);

// The six points of an envelope of `kind` for the tone block `tone`.
void envelope_points(int kind, const unsigned char* tone, env_point out[ENV_NPOINTS]);

// The windows a picture can stand in: the tone editors (their block is a tone's,
// their steps the patch's history) or the Rhythm Set window (a note's block, its
// own history). A picture finds the block it draws through its dialog's
// editor_bearings().
struct env_family {
    int block;  // param_block whose envelope rows the picture draws
    // The dialog's controls that show the envelope's bytes, and their texts.
    const control_row* (*controls)(int kind, int* n);
    value_text_fn (*text)(int kind);
    // A drag of a point begins (FALSE: refused, and the user told) and ends.
    BOOL (*begin)(HWND dlg);
    void (*end)(HWND dlg);
};
// The Rhythm Set window's, which a template names "RTVA", "RTVF" or "RPITCH".
extern const env_family Rhythm_envelopes;
env_layout envelope_layout(const env_family& f, int kind);
void envelope_points(const env_family& f, int kind, const unsigned char* block,
                     env_point out[ENV_NPOINTS]);

// The control's class name, as the templates name it; registered once.
#define ENV_CLASS "EnvPicture"
void register_envelope_class(HINSTANCE inst);

// Model units to client pixels of a picture of w x h pixels, and back.
POINT env_to_pixel(env_point p, int w, int h);
env_point env_from_pixel(int x, int y, int w, int h);
