// jvparams.h — one row per parameter of the patch: where it lies, how many bytes
// it takes and how they are coded, its range, the envelope it shapes, the models
// that have it and which data set carries it. Every other part of the program that
// needs such a fact (the editors' controls, the envelope pictures, undo, the
// mixer's model-dependent controls) reads it here, through param_rows().
#pragma once

// The memory areas a row belongs to.
enum param_area {
    AREA_PATCH = 0,    // a patch: the temporary one at 00 08 20 00, or a slot's
    AREA_SYSTEM,       // the system settings at 00 00 00 00
    AREA_PERFORMANCE,  // the temporary one at 00 00 10 00, or a slot's
    AREA_RHYTHM,       // a rhythm set: the temporary one at 00 07 40 00, or a slot's
};

// The blocks of the areas.
enum param_block {
    BLOCK_COMMON = 0,       // a patch's, at 20 00
    BLOCK_TONE = 1,         // one of four, at 28 00 .. 2B 00
    BLOCK_SYSTEM = 2,       // the system area's one block
    BLOCK_PERF_COMMON = 3,  // a performance's, at 10 00
    BLOCK_PERF_PART = 4,    // one of eight, at 18 00 .. 1F 00
    BLOCK_RHYTHM_NOTE = 5,  // one of 61 (notes 36..96), at 40 00 .. 7C 00
    N_PARAM_BLOCKS = 6,
};

// The models that have a parameter, as bits.
enum param_models {
    ON_JV80 = 1,
    ON_JV880 = 2,
    ON_JV90 = 4,
    ON_JV1000 = 8,
    ON_ALL = 15,
    ON_JV880_UP = ON_JV880 | ON_JV90 | ON_JV1000,
    ON_JV90_UP = ON_JV90 | ON_JV1000,
    ON_JV8X = ON_JV80 | ON_JV880,  // the models whose areas outside the patch are known
};

// The envelope a parameter shapes, and its role there.
enum param_envelope { ENVELOPE_NONE = 0, ENVELOPE_TVA, ENVELOPE_TVF, ENVELOPE_PITCH };
enum param_role { ROLE_NONE = 0, ROLE_TIME, ROLE_LEVEL };

// The sound's part a parameter belongs to, for exploring one part at a time.
enum param_group {
    GROUP_NONE = 0,  // only in the whole patch or a whole tone
    GROUP_ENVELOPES,
    GROUP_FILTER,
    GROUP_PITCH,
    GROUP_LFOS,
    GROUP_EFFECTS,
    GROUP_LEVELS,
    GROUP_WAVE,
    N_PARAM_GROUPS
};

// What a parameter's values are: amounts in order, or names (a wave, a filter
// mode, a switch), where a value between two means nothing.
enum param_values { VALUES_AMOUNT = 0, VALUES_NAMED };

struct param_row {
    unsigned char area;    // param_area
    unsigned char block;   // param_block
    unsigned char offset;  // first byte in the block
    unsigned char size;    // bytes it takes: 1, 2 (a nibble pair), 12 (the name)
    bool nibbled;          // two bytes of 4 bits each, high half first
    short min, max;        // the values the instrument takes
    unsigned char models;  // param_models
    unsigned char envelope;
    unsigned char role;
    unsigned char stage;   // 1..4 for T1..T4 / L1..L4
    bool joined;           // goes out in one data set with the row before it
    unsigned char group;   // param_group
    unsigned char values;  // param_values
};

struct param_table {
    const param_row* rows;
    int count;
};

// The one way to the rows: the table of `block` in use. The program's tables are
// constant; a test may put a table of its own in their place (nullptr restores).
const param_table& param_rows(int block);
void param_rows_use(int block, const param_table* table);

// The program's own tables, row i for key i of the enums below.
extern const param_table Patch_common_rows;
extern const param_table Patch_tone_rows;
extern const param_table System_rows;
extern const param_table Perf_common_rows;
extern const param_table Perf_part_rows;
extern const param_table Rhythm_note_rows;

// The row of `block` that holds byte `offset`, or -1.
int param_row_at(int block, int offset);
// The data set that carries row `key`: its first byte and its size (a row joined
// to the one before goes out with it, as the wave group and number do).
void param_unit(int block, int key, int* first, int* size);
// Whether row `key` exists on model `jvtype` (JV80 .. JV1000 of the settings).
bool param_on_model(int block, int key, int jvtype);

// A value a file holds outside what its row takes.
struct param_misfit {
    short key;       // the row
    short offset;    // the byte: the row's first, or the name's character
    int value;       // as the row reads it (a nibble pair joined); -1: a half past 15
    short min, max;  // what the row takes there
};
// The values among the n bytes of a block of `block`, as a file holds them,
// that lie outside what their rows take. A file is held to the instrument's
// data (bytes of 7 bits, nibble pairs of two 4-bit halves) and to the rows'
// ranges widened to what the program's own default patch holds (0 in the LFO
// pitch depths, whose controls begin at 1), so that every file the program
// writes passes. Nothing is refused on a value: this only tells. Rows past n
// are not looked at. Fills at most max of out and returns how many there are.
int param_misfits(int block, const unsigned char* data, int n, param_misfit* out, int max);

// Voices a performance's parts may reserve together.
#define PERF_VOICES 28
// The most part `part` (0..7) may reserve beside what the other parts of this
// performance common block reserve (a value past its row's range counts as
// that range's end): 0 .. 28.
int perf_reserve_room(const unsigned char* common, int part);

// ---------------------------------------------------------------- keys

// The patch common block, in the order of its bytes.
enum common_param {
    PC_NAME,
    PC_VELOCITY_SWITCH,
    PC_REVERB_TYPE,
    PC_REVERB_LEVEL,
    PC_REVERB_TIME,
    PC_REVERB_FEEDBACK,
    PC_CHORUS_TYPE,
    PC_CHORUS_LEVEL,
    PC_CHORUS_DEPTH,
    PC_CHORUS_RATE,
    PC_CHORUS_FEEDBACK,
    PC_CHORUS_OUTPUT,
    PC_ANALOG_FEEL,
    PC_LEVEL,
    PC_PAN,
    PC_BEND_DOWN,
    PC_BEND_UP,
    PC_KEY_ASSIGN,
    PC_SOLO_LEGATO,
    PC_PORTAMENTO,
    PC_PORTAMENTO_MODE,
    PC_PORTAMENTO_TYPE,
    PC_PORTAMENTO_TIME,
    N_COMMON_PARAMS
};

// A tone block, in the order of its bytes.
enum tone_param {
    TP_WAVE_GROUP,
    TP_WAVE_NUMBER,
    TP_TONE_SWITCH,
    TP_FXM_SWITCH,
    TP_FXM_DEPTH,
    TP_VELOCITY_LOWER,
    TP_VELOCITY_UPPER,
    TP_VOLUME_SWITCH,
    TP_HOLD_SWITCH,
    TP_MOD_DEST1,  // destination then sensitivity, four routes each of
    TP_MOD_SENS1,  // modulation, aftertouch and expression
    TP_MOD_DEST2,
    TP_MOD_SENS2,
    TP_MOD_DEST3,
    TP_MOD_SENS3,
    TP_MOD_DEST4,
    TP_MOD_SENS4,
    TP_AFTER_DEST1,
    TP_AFTER_SENS1,
    TP_AFTER_DEST2,
    TP_AFTER_SENS2,
    TP_AFTER_DEST3,
    TP_AFTER_SENS3,
    TP_AFTER_DEST4,
    TP_AFTER_SENS4,
    TP_EXPR_DEST1,
    TP_EXPR_SENS1,
    TP_EXPR_DEST2,
    TP_EXPR_SENS2,
    TP_EXPR_DEST3,
    TP_EXPR_SENS3,
    TP_EXPR_DEST4,
    TP_EXPR_SENS4,
    TP_LFO1_WAVE,
    TP_LFO1_OFFSET,
    TP_LFO1_SYNC,
    TP_LFO1_RATE,
    TP_LFO1_DELAY,
    TP_LFO1_FADE_MODE,
    TP_LFO1_FADE_TIME,
    TP_LFO1_PITCH_DEPTH,
    TP_LFO1_TVF_DEPTH,
    TP_LFO1_TVA_DEPTH,
    TP_LFO2_WAVE,
    TP_LFO2_OFFSET,
    TP_LFO2_SYNC,
    TP_LFO2_RATE,
    TP_LFO2_DELAY,
    TP_LFO2_FADE_MODE,
    TP_LFO2_FADE_TIME,
    TP_LFO2_PITCH_DEPTH,
    TP_LFO2_TVF_DEPTH,
    TP_LFO2_TVA_DEPTH,
    TP_COARSE_TUNE,
    TP_FINE_TUNE,
    TP_RANDOM_PITCH,
    TP_PITCH_KEY_FOLLOW,
    TP_PENV_VELOCITY_SENS,
    TP_PENV_VELOCITY_T1,
    TP_PENV_VELOCITY_T4,
    TP_PENV_TIME_KEY_FOLLOW,
    TP_PENV_DEPTH,
    TP_PENV_T1,
    TP_PENV_L1,
    TP_PENV_T2,
    TP_PENV_L2,
    TP_PENV_T3,
    TP_PENV_L3,
    TP_PENV_T4,
    TP_PENV_L4,
    TP_FILTER_MODE,
    TP_CUTOFF,
    TP_RESONANCE,
    TP_RESONANCE_MODE,
    TP_CUTOFF_KEY_FOLLOW,
    TP_TVF_VELOCITY_CURVE,
    TP_TVF_VELOCITY_SENS,
    TP_TVF_VELOCITY_T1,
    TP_TVF_VELOCITY_T4,
    TP_TVF_TIME_KEY_FOLLOW,
    TP_TVF_ENV_DEPTH,
    TP_TVF_T1,
    TP_TVF_L1,
    TP_TVF_T2,
    TP_TVF_L2,
    TP_TVF_T3,
    TP_TVF_L3,
    TP_TVF_T4,
    TP_TVF_L4,
    TP_LEVEL,
    TP_LEVEL_KEY_FOLLOW,
    TP_PAN,
    TP_PAN_KEY_FOLLOW,
    TP_DELAY_MODE,
    TP_DELAY_TIME,
    TP_TVA_VELOCITY_CURVE,
    TP_TVA_VELOCITY_SENS,
    TP_TVA_VELOCITY_T1,
    TP_TVA_VELOCITY_T4,
    TP_TVA_TIME_KEY_FOLLOW,
    TP_TVA_T1,
    TP_TVA_L1,
    TP_TVA_T2,
    TP_TVA_L2,
    TP_TVA_T3,
    TP_TVA_L3,
    TP_TVA_T4,
    TP_DRY_LEVEL,
    TP_REVERB_SEND,
    TP_CHORUS_SEND,
    TP_OUTPUT,
    TP_REDAMPER,
    N_TONE_PARAMS
};

// The system area, in the order of its bytes (JV-880: 144, past 7Fh the
// offset carries into the next address byte).
enum system_param {
    SY_MODE,  // 0 performance, 1 patch
    SY_MASTER_TUNE,
    SY_KEY_TRANSPOSE,
    SY_TRANSPOSE_SWITCH,
    SY_REVERB_SWITCH,
    SY_CHORUS_SWITCH,
    SY_HOLD_POLARITY,
    SY_PEDAL1_POLARITY,
    SY_PEDAL1_MODE,
    SY_PEDAL1_ASSIGN,
    SY_PEDAL2_POLARITY,
    SY_PEDAL2_MODE,
    SY_PEDAL2_ASSIGN,
    SY_C1_MODE,
    SY_C1_ASSIGN,
    SY_AFTERTOUCH_THRESHOLD,
    SY_RX_VOLUME,
    SY_RX_CONTROL_CHANGE,
    SY_RX_AFTERTOUCH,
    SY_RX_MODULATION,
    SY_RX_BEND,
    SY_RX_PROGRAM_CHANGE,
    SY_RX_BANK_SELECT,
    SY_TX_VOLUME,
    SY_TX_CONTROL_CHANGE,
    SY_TX_AFTERTOUCH,
    SY_TX_MODULATION,
    SY_TX_BEND,
    SY_TX_PROGRAM_CHANGE,
    SY_TX_BANK_SELECT,
    SY_PATCH_RX_CHANNEL,
    SY_PATCH_TX_CHANNEL,
    SY_CONTROL_CHANNEL,
    SY_OUTPUT_MODE,
    SY_RHYTHM_EDIT_KEY,
    SY_SCALE_TUNE_SWITCH,
    SY_SCALE_TUNE,  // 12 notes (C..B) for each of parts 1..8, then 12 for patch mode
    N_SYSTEM_PARAMS = SY_SCALE_TUNE + 9 * 12
};

// A performance's common block, in the order of its bytes.
enum perf_common_param {
    PF_NAME,
    PF_KEY_MODE,
    PF_REVERB_TYPE,
    PF_REVERB_LEVEL,
    PF_REVERB_TIME,
    PF_REVERB_FEEDBACK,
    PF_CHORUS_TYPE,
    PF_CHORUS_LEVEL,
    PF_CHORUS_DEPTH,
    PF_CHORUS_RATE,
    PF_CHORUS_FEEDBACK,
    PF_CHORUS_OUTPUT,
    PF_VOICE_RESERVE,  // parts 1..8, one byte each; together at most 28
    N_PERF_COMMON_PARAMS = PF_VOICE_RESERVE + 8
};

// A performance part, in the order of its bytes: the keyboard's transmit and
// internal zones, then what every model has.
enum perf_part_param {
    PP_TX_SWITCH,
    PP_TX_CHANNEL,
    PP_TX_PROGRAM_CHANGE,
    PP_TX_VOLUME,
    PP_TX_PAN,
    PP_TX_KEY_LOWER,
    PP_TX_KEY_UPPER,
    PP_TX_TRANSPOSE,
    PP_TX_VELOCITY_SENS,
    PP_TX_VELOCITY_MAX,
    PP_TX_VELOCITY_CURVE,
    PP_INT_SWITCH,
    PP_INT_KEY_LOWER,
    PP_INT_KEY_UPPER,
    PP_INT_TRANSPOSE,
    PP_INT_VELOCITY_SENS,
    PP_INT_VELOCITY_MAX,
    PP_INT_VELOCITY_CURVE,
    PP_RX_SWITCH,
    PP_RX_CHANNEL,
    PP_PATCH_NUMBER,
    PP_LEVEL,
    PP_PAN,
    PP_COARSE_TUNE,
    PP_FINE_TUNE,
    PP_REVERB_SWITCH,
    PP_CHORUS_SWITCH,
    PP_RX_PROGRAM_CHANGE,
    PP_RX_VOLUME,
    PP_RX_HOLD,
    PP_OUTPUT_SELECT,
    N_PERF_PART_PARAMS
};

// A rhythm set's note, in the order of its bytes.
enum rhythm_note_param {
    RN_WAVE_GROUP,
    RN_WAVE_NUMBER,
    RN_TONE_SWITCH,
    RN_COARSE_TUNE,
    RN_MUTE_GROUP,
    RN_ENV_MODE,
    RN_FINE_TUNE,
    RN_RANDOM_PITCH,
    RN_BEND_RANGE,
    RN_PENV_VELOCITY_SENS,
    RN_PENV_VELOCITY_TIME,
    RN_PENV_DEPTH,
    RN_PENV_T1,
    RN_PENV_L1,
    RN_PENV_T2,
    RN_PENV_L2,
    RN_PENV_T3,
    RN_PENV_L3,
    RN_PENV_T4,
    RN_PENV_L4,
    RN_FILTER_MODE,
    RN_CUTOFF,
    RN_RESONANCE,
    RN_RESONANCE_MODE,
    RN_TVF_VELOCITY_SENS,
    RN_TVF_VELOCITY_TIME,
    RN_TVF_ENV_DEPTH,
    RN_TVF_T1,
    RN_TVF_L1,
    RN_TVF_T2,
    RN_TVF_L2,
    RN_TVF_T3,
    RN_TVF_L3,
    RN_TVF_T4,
    RN_TVF_L4,
    RN_LEVEL,
    RN_PAN,
    RN_TVA_VELOCITY_SENS,
    RN_TVA_VELOCITY_TIME,
    RN_TVA_T1,
    RN_TVA_L1,
    RN_TVA_T2,
    RN_TVA_L2,
    RN_TVA_T3,
    RN_TVA_L3,
    RN_TVA_T4,
    RN_DRY_LEVEL,
    RN_REVERB_SEND,
    RN_CHORUS_SEND,
    RN_OUTPUT_SELECT,
    N_RHYTHM_NOTE_PARAMS
};
