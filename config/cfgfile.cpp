// cfgfile.cpp — KESTRO.CFG: reading the settings at start-up and rewriting one key.
#include "config/cfgfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/appglobals.h"
#include "archive/archive.h"
#include "config/cfgports.h"
#include "config/wavenames.h"
#include "settings/settings.h"

const char* const Config_file_name = CONFIG_FILE_NAME;

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Why the last read or rewrite of the file failed, in words for the user.
static char Reason[128];

const char* config_failure_reason() { return Reason; }

static void set_reason(const char* text) { snprintf(Reason, sizeof Reason, "%s", text); }

// ---------------------------------------------------------------- where it lives

// The folder for per-user settings when the program's own folder is read-only.
static bool user_config_dir(char* dir, size_t size)
{
    char base[MAX_PATH] = "";
    int n;
    GetEnvironmentVariable("XDG_CONFIG_HOME", base, sizeof base);
    if (base[0] == '/') {
        n = snprintf(dir, size, "%s/kestro", base);
    } else {
        GetEnvironmentVariable("HOME", base, sizeof base);
        if (base[0] != '/')
            return false;
        n = snprintf(dir, size, "%s/.config/kestro", base);
    }
    return n > 0 && (size_t)n < size;
}

static bool config_dir(char* dir, size_t size, bool* in_app_dir)
{
    const char* app = szAppDir[0] ? szAppDir : "/";
    // An installed copy keeps it per user even for root, who could write there.
    *in_app_dir = !app_dir_is_installed() && IsDirectoryWritable(app) != FALSE;
    if (*in_app_dir) {
        int n = snprintf(dir, size, "%s", szAppDir);
        return n >= 0 && (size_t)n < size;
    }
    return user_config_dir(dir, size);
}

BOOL config_file_path(char* buf, size_t size)
{
    char dir[FILEPATH_SIZE];
    bool in_app;
    if (!config_dir(dir, sizeof dir, &in_app)) {
        if (size)
            buf[0] = 0;
        return FALSE;
    }
    int n = snprintf(buf, size, "%s/%s", dir, Config_file_name);
    if (n < 0 || (size_t)n >= size) {
        if (size)
            buf[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- reading lines

int next_config_line(config_reader* rd, char* line)
{
    line[0] = 0;
    line[CFG_VALUE_AT] = 0;
    rd->key_cut = rd->value_cut = 0;
    rd->key_len = rd->line_len = 0;
    const char* b = rd->fi.bufr;
    DWORD n = b ? rd->fi.bufr_siz : 0;
    if (rd->pos >= n)
        return 0;

    DWORD i = rd->pos;
    rd->line_start = i;
    int k = 0, v = 0;
    bool in_value = false;
    for (; i < n && b[i] != '\r' && b[i] != '\n'; i++) {
        char c = b[i];
        if (!in_value && is_blank(c)) {
            in_value = true;
            rd->key_len = i - rd->line_start;
        }
        // Text beyond a field is not stored; the rewrite copies the line from the buffer.
        if (in_value) {
            if (v < CFG_FIELD_SIZE - 1)
                line[CFG_VALUE_AT + v++] = c;
            else
                rd->value_cut = 1;
        } else {
            if (k < CFG_FIELD_SIZE - 1)
                line[k++] = c;
            else
                rd->key_cut = 1;
        }
    }
    line[k] = 0;
    line[CFG_VALUE_AT + v] = 0;
    rd->line_len = i - rd->line_start;
    if (!in_value)
        rd->key_len = rd->line_len;
    if (i < n)
        i += (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ? 2 : 1;
    rd->pos = i;
    return 1;
}

// ---------------------------------------------------------------- loading the file

// An editor's byte-order mark before the first key is not part of it.
static const char Bom[] = "\xEF\xBB\xBF";

// Loads the file whole and sets the read position past a byte-order mark. Only a
// file that is not there is "no file yet" (1); one that is there but cannot be
// opened or read gives CFG_NOMEM or CFG_READERR with the reason kept, so that a
// rewrite never takes its lines for none.
static int load_config(config_reader* rd)
{
    rd->pos = 0;
    errno = 0;
    int rc = load_file(&rd->fi);
    int err = errno;
    if (rc == 0) {
        if (rd->fi.bufr_siz >= 3 && memcmp(rd->fi.bufr, Bom, 3) == 0)
            rd->pos = 3;
        return 0;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_type type = fs::status(rd->fi.filepath, ec).type();
    if (rc == 1 && type == fs::file_type::not_found)
        return 1;
    if (rc == 2) {
        set_reason(strerror(ENOMEM));
        return CFG_NOMEM;
    }
    std::uintmax_t size = type == fs::file_type::regular ? fs::file_size(rd->fi.filepath, ec) : 0;
    if (type == fs::file_type::directory)
        set_reason(strerror(EISDIR));
    else if (type != fs::file_type::regular && type != fs::file_type::none)
        set_reason("not a regular file");
    else if (type == fs::file_type::regular && !ec && size > 0xFFFF)
        set_reason("larger than 65535 bytes");
    else
        set_reason(err ? strerror(err) : "a read error");
    errno = err;
    return CFG_READERR;
}

// ---------------------------------------------------------------- applying keys

static void set_unit_number(const char* v)
{
    long u = strtol(v, nullptr, 10);
    if (u >= 17 && u <= 32)
        cDeviceID = (signed char)(u - 1);
}

static void set_midi_thru(const char* v)
{
    while (is_blank(*v))
        v++;
    MIDIthru_active = (*v == 'Y' || *v == 'y') ? 1 : 0;
}

static void set_jv_type(const char* v)
{
    while (is_blank(*v))
        v++;
    // The model's letters are skipped unread: "JV1000", "XY90" and "JV9" all count.
    if (!v[0] || !v[1] || !v[2])
        return;
    v += 2;
    if (v[0] == '1')
        JVType = JV1000;
    else if (v[0] == '9')
        JVType = JV90;
    else if (v[0] == '8' && v[1] == '0')
        JVType = JV80;
    else if (v[0] == '8' && v[1] == '8')
        JVType = JV880;
    else
        return;
    JVType_configured = true;
}

// The first word of the line's value part, taken from the file's bytes so that a
// path longer than the line buffer's field is read whole. Returns its length;
// it is copied into word only when it fits.
static size_t first_word(const config_reader* rd, char* word, size_t size)
{
    const char* p = rd->fi.bufr + rd->line_start + rd->key_len;
    const char* end = rd->fi.bufr + rd->line_start + rd->line_len;
    while (p < end && is_blank(*p))
        p++;
    const char* w = p;
    while (p < end && !is_blank(*p) && *p != 0)
        p++;
    size_t len = (size_t)(p - w);
    if (len > 0 && len < size) {
        memcpy(word, w, len);
        word[len] = 0;
    } else if (size > 0) {
        // What does fit, for the message about a path that does not.
        size_t n = len < size ? len : size - 1;
        memcpy(word, w, n);
        word[n] = 0;
    }
    return len;
}

static void set_wave_file(const config_reader* rd, file_info* fi, wavename_list* list)
{
    char path[FILEPATH_SIZE];
    size_t len = first_word(rd, path, sizeof path);
    if (len == 0 || strcmp(path, "None") == 0)
        return;
    if (len >= sizeof path) {
        // No file record can hold it, so no such file can be opened; cut short,
        // it could name another file. Say so, as for any file that fails to open.
        char text[FILEPATH_SIZE + 64];
        snprintf(text, sizeof text, "Open failed on %s...", path);
        windmsg(App_hwnd, text);
        return;
    }
    if (read_waveform_file(App_hwnd, path, fi) == 1)
        setup_wavenames(list, fi);
}

// Archive: one word, the database's file, or None. A word too long for a value
// is not taken, and the archive stays at its default place.
static void set_archive(const config_reader* rd)
{
    char word[ARCHIVE_SETTING_SIZE];
    size_t len = first_word(rd, word, sizeof word);
    if (len > 0 && len < sizeof word)
        memcpy(Archive_setting, word, len + 1);
}

static void apply_config_line(const config_reader* rd, const char* line)
{
    const char* value = line + CFG_VALUE_AT;
    if (rd->key_cut)
        return;
    if (strcmp(line, "UnitNumber") == 0)
        set_unit_number(value);
    else if (strcmp(line, "MIDIthru") == 0)
        set_midi_thru(value);
    else if (strcmp(line, "JVType") == 0)
        set_jv_type(value);
    else if (strcmp(line, "EXPboard") == 0)
        set_wave_file(rd, &ExpWaveFile, &WaveNames[1]);
    else if (strcmp(line, "PCMcard") == 0)
        set_wave_file(rd, &PcmWaveFile, &WaveNames[2]);
    else if (strcmp(line, "Archive") == 0)
        set_archive(rd);
    else
        apply_port_key(line, value);
}

int configure()
{
    forget_port_keys();
    Archive_setting[0] = 0;
    config_reader rd{};
    if (!config_file_path(rd.fi.filepath, sizeof rd.fi.filepath))
        return 1;
    int rc = load_config(&rd);
    if (rc != 0)
        return rc;
    char line[CFG_LINE_SIZE];
    while (next_config_line(&rd, line))
        apply_config_line(&rd, line);
    free_file_buffer(&rd.fi);
    return 0;
}

// ---------------------------------------------------------------- rewriting

static int put_bytes(HFILE h, const char* p, size_t n)
{
    if (n == 0)
        return 0;
    return _lwrite(h, p, (UINT)n) == (UINT)n ? 0 : CFG_WRITEERR;
}

static int put_line(HFILE h, const char* key, size_t klen, const char* blanks, size_t blen,
                    const char* value, size_t vlen)
{
    int rc = put_bytes(h, key, klen);
    rc |= put_bytes(h, blanks, blen);
    rc |= put_bytes(h, value, vlen);
    rc |= put_bytes(h, "\r\n", 2);
    return rc ? CFG_WRITEERR : 0;
}

int add_to_file(HFILE h, const char* key, const char* value_part)
{
    return put_line(h, key, strlen(key), "", 0, value_part, strlen(value_part));
}

// A new line for a key the file does not have: one space before the value.
static int append_line(HFILE h, const char* key, const char* value)
{
    const char* sep = (value[0] && !is_blank(value[0])) ? " " : "";
    return put_line(h, key, strlen(key), sep, strlen(sep), value, strlen(value));
}

// The line that held the key: its own blanks, then the new value.
static int replace_line(HFILE h, const config_reader* rd, const char* value)
{
    const char* raw = rd->fi.bufr + rd->line_start;
    if (!value[0])
        return put_line(h, raw, rd->key_len, "", 0, "", 0);
    DWORD b = rd->key_len;
    while (b < rd->line_len && is_blank(raw[b]))
        b++;
    const char* blanks = raw + rd->key_len;
    size_t blen = b - rd->key_len;
    if (blen == 0) {
        blanks = " ";
        blen = 1;
    }
    while (is_blank(*value))
        value++;
    return put_line(h, raw, rd->key_len, blanks, blen, value, strlen(value));
}

static bool one_line_text(const char* s) { return !strpbrk(s, "\r\n"); }

// A line end inside the key or value would add lines of its own to the file.
static bool change_fits(const config_change& c)
{
    return c.key && c.key[0] && !strpbrk(c.key, " \t") && one_line_text(c.key) &&
           (!c.value || one_line_text(c.value));
}

// The change a line's key belongs to, or -1.
static int change_for(const config_change* changes, int count, const char* raw, size_t klen)
{
    for (int i = 0; i < count; i++)
        if (strlen(changes[i].key) == klen && memcmp(raw, changes[i].key, klen) == 0)
            return i;
    return -1;
}

static int write_changed_file(HFILE h, config_reader* rd, bool old, const config_change* changes,
                              int count)
{
    bool done[CFG_MAX_CHANGES] = {};
    int werr = 0;
    if (old) {
        char line[CFG_LINE_SIZE];
        while (next_config_line(rd, line)) {
            const char* raw = rd->fi.bufr + rd->line_start;
            int i = change_for(changes, count, raw, rd->key_len);
            // A key removed goes with every line of it; a key set keeps its first
            // line only, so that the value set is the one in force.
            if (i >= 0 && (!changes[i].value || done[i]))
                continue;
            if (i >= 0) {
                done[i] = true;
                werr |= replace_line(h, rd, changes[i].value);
            } else {
                werr |= put_line(h, raw, rd->line_len, "", 0, "", 0);
            }
        }
    }
    for (int i = 0; i < count; i++)
        if (!done[i] && changes[i].value)
            werr |= append_line(h, changes[i].key, changes[i].value);
    return werr;
}

int rewrite_config(const config_change* changes, int count)
{
    if (!changes || count < 1 || count > CFG_MAX_CHANGES)
        return CFG_BADTEXT;
    for (int i = 0; i < count; i++)
        if (!change_fits(changes[i]))
            return CFG_BADTEXT;

    config_reader rd{};
    char dir[FILEPATH_SIZE];
    bool in_app;
    if (!config_dir(dir, sizeof dir, &in_app) || !config_file_path(rd.fi.filepath, FILEPATH_SIZE)) {
        set_reason(strerror(ENAMETOOLONG));
        errno = ENAMETOOLONG;
        return CFG_WRITEERR;
    }
    if (!in_app) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
    }

    // Load, change and replace under one lock, so that two programs changing
    // settings at once each keep the other's change.
    char lock_path[FILEPATH_SIZE + 8];
    snprintf(lock_path, sizeof lock_path, "%s" CONFIG_LOCK_SUFFIX, rd.fi.filepath);
    HFILE lock = OpenLockFile(lock_path);
    if (lock == HFILE_ERROR) {
        set_reason(strerror(errno));
        return CFG_LOCKERR;
    }

    int rc = load_config(&rd);
    if (rc == CFG_NOMEM || rc == CFG_READERR) {
        _lclose(lock);
        return rc;
    }
    bool old = rc == 0;

    // The new contents replace the old file in one step, so a crash or a full
    // disk never leaves the settings cut short.
    int result = CFG_OK;
    HFILE h = CreateReplacement(rd.fi.filepath);
    if (h == HFILE_ERROR) {
        result = CFG_WRITEERR;
    } else {
        int werr = write_changed_file(h, &rd, old, changes, count);
        if (!CloseReplacement(h, werr == 0) || werr)
            result = CFG_WRITEERR;
    }
    int saved = errno;
    if (result == CFG_WRITEERR)
        set_reason(strerror(saved));
    if (old)
        free_file_buffer(&rd.fi);
    _lclose(lock);
    errno = saved;
    return result;
}

int update_config_param(const char* key, const char* value)
{
    if (!value)
        return CFG_BADTEXT;
    config_change c = {key, value};
    return rewrite_config(&c, 1);
}

void show_config_failure(HWND owner, int rc)
{
    if (rc == CFG_NOMEM || rc == CFG_READERR) {
        snprintf(Str, STR_SIZE, "KESTRO.CFG could not be read (%s); nothing was changed.",
                 config_failure_reason());
    } else {
        char path[FILEPATH_SIZE + 8];
        if (!config_file_path(path, FILEPATH_SIZE))
            snprintf(path, FILEPATH_SIZE, "%s", CONFIG_FILE_NAME);
        if (rc == CFG_LOCKERR)
            strcat(path, CONFIG_LOCK_SUFFIX);
        // A long path is cut at the end of Str; the text is still worth showing.
        int n = snprintf(Str, STR_SIZE, "Error (%d) writing ", rc);
        if (n > 0 && n < STR_SIZE)
            snprintf(Str + n, STR_SIZE - n, "%.*s", STR_SIZE - n - 1, path);
    }
    windmsg(owner, Str);
}
