// portchoice.cpp — remembered port names, matching a wanted name to a port, and
// the choice of output and inputs that every driver makes the same way.
#include "platform/portchoice.h"

#include <algorithm>
#include <cctype>

const char* const Port_client_name = "KESTRO";

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

bool is_digits(const std::string& s, size_t from, size_t to)
{
    if (from >= to)
        return false;
    for (size_t i = from; i < to; i++)
        if (!isdigit((unsigned char)s[i]))
            return false;
    return true;
}

bool is_through(const std::string& name) { return name.find("Midi Through") != std::string::npos; }

// "Midi Through Port-0" → "0": both ends of one loopback carry the same number.
std::string through_number(const std::string& name)
{
    size_t p = name.rfind("Port-");
    if (p == std::string::npos)
        return "";
    size_t e = p + 5;
    while (e < name.size() && isdigit((unsigned char)name[e]))
        e++;
    return name.substr(p + 5, e - p - 5);
}

// An input that would hand back what we send to out.
bool loopback_of(const std::string& out, const std::string& in)
{
    return is_through(out) && is_through(in) && through_number(out) == through_number(in);
}

void add_missing(PORT_CHOICE* c, const std::string& name)
{
    if (std::find(c->missing.begin(), c->missing.end(), name) == c->missing.end())
        c->missing.push_back(name);
}

}  // namespace

std::string PortRememberName(const std::string& system_name, const std::string& api)
{
    std::string n = system_name;
    if (lower(api) != "jack") {
        // "... 128:0": a blank, the client's number, a colon, the port's number.
        size_t colon = n.rfind(':');
        size_t blank = n.rfind(' ');
        if (colon != std::string::npos && blank != std::string::npos && blank < colon &&
            is_digits(n, blank + 1, colon) && is_digits(n, colon + 1, n.size()))
            n.erase(blank);
    }
    if (n.size() > PORT_NAME_KEEP)
        n.erase(PORT_NAME_KEEP);  // a cut name still finds its port: it is contained in it
    return n;
}

int PortMatch(const std::vector<std::string>& names, const std::string& wanted,
              const std::string& api)
{
    if (wanted.empty())
        return -1;
    std::string w = lower(wanted);
    for (size_t i = 0; i < names.size(); i++)
        if (lower(names[i]) == w || lower(PortRememberName(names[i], api)) == w)
            return (int)i;
    for (size_t i = 0; i < names.size(); i++)
        if (lower(names[i]).find(w) != std::string::npos)
            return (int)i;
    return -1;
}

const char* PortOwnPortName(const std::string& api, bool input)
{
    if (lower(api) == "alsa")
        return Port_client_name;
    return input ? "in" : "out";
}

bool PortIsOurs(const std::string& name)
{
    // JACK numbers a second client of one name: KESTRO-01.
    std::string c = Port_client_name;
    size_t n = c.size();
    return name.compare(0, n, c) == 0 && name.size() > n && (name[n] == ':' || name[n] == '-');
}

PORT_CHOICE PortChoose(const MIDI_SETTINGS& s, const std::vector<std::string>& ins,
                       const std::vector<std::string>& outs)
{
    PORT_CHOICE c;
    std::vector<int> out_idx;
    std::vector<std::string> out_names;
    for (size_t i = 0; i < outs.size(); i++)
        if (!PortIsOurs(outs[i])) {
            out_idx.push_back((int)i);
            out_names.push_back(outs[i]);
        }

    bool by_default = s.out_port.empty();
    if (!by_default) {
        int j = PortMatch(out_names, s.out_port, s.api);
        if (j >= 0)
            c.out = out_idx[(size_t)j];
        else if (s.out_remembered) {
            add_missing(&c, s.out_port);  // the program runs on with the usual choice
            by_default = true;
        }
    }
    if (by_default) {
        for (size_t k = 0; k < out_names.size() && c.out < 0; k++)
            if (!is_through(out_names[k]))
                c.out = out_idx[k];
        c.out_own = c.out < 0;
    }

    std::vector<int> cand;
    std::vector<std::string> cand_names;
    for (size_t i = 0; i < ins.size(); i++) {
        if (PortIsOurs(ins[i]) || (c.out >= 0 && loopback_of(outs[(size_t)c.out], ins[i])))
            continue;
        cand.push_back((int)i);
        cand_names.push_back(ins[i]);
    }
    if (!s.in_ports.empty()) {
        for (const std::string& want : s.in_ports) {
            int j = PortMatch(cand_names, want, s.api);
            if (j < 0) {
                if (s.ins_remembered)
                    add_missing(&c, want);
                continue;
            }
            if (std::find(c.ins.begin(), c.ins.end(), cand[(size_t)j]) == c.ins.end())
                c.ins.push_back(cand[(size_t)j]);
        }
        // None of the remembered inputs is there: listen everywhere, as without them.
        if (c.ins.empty() && s.ins_remembered)
            c.ins = cand;
    } else if (!s.in_port.empty()) {
        std::string w = lower(s.in_port);
        for (size_t k = 0; k < cand.size(); k++)
            if (lower(cand_names[k]).find(w) != std::string::npos)
                c.ins.push_back(cand[k]);
    } else {
        c.ins = cand;
    }
    return c;
}

void PortApplyRemembered(MIDI_SETTINGS* s, const std::string& api, const std::string& out,
                         const std::vector<std::string>& ins)
{
    // What an earlier call took from the file gives way to the file now.
    if (s->api_remembered)
        s->api.clear();
    if (s->out_remembered)
        s->out_port.clear();
    if (s->ins_remembered)
        s->in_ports.clear();
    s->api_remembered = s->out_remembered = s->ins_remembered = false;
    if (s->driver == MIDI_DRIVER_VIRTUAL)
        return;  // the built-in instrument has no ports to choose
    std::string a = lower(api);
    if (s->api.empty() && (a == "alsa" || a == "jack")) {
        s->api = a;
        s->api_remembered = true;
    }
    if (s->out_port.empty() && !out.empty()) {
        s->out_port = out;
        s->out_remembered = true;
    }
    if (s->in_port.empty() && s->in_ports.empty() && !ins.empty()) {
        for (const std::string& n : ins)
            if (!n.empty() && s->in_ports.size() < PORT_MAX_INPUTS)
                s->in_ports.push_back(n);
        s->ins_remembered = !s->in_ports.empty();
    }
}
