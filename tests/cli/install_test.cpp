// install_test.cpp — `make install` into a prefix of the test's own: every file
// in its place, programs that run from the prefix with their libraries, and an
// installed copy whose bin/ is read-only keeping KESTRO.CFG under XDG_CONFIG_HOME.
#include <sys/stat.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "kestro_version.h"

using namespace clitest;

namespace {

namespace fs = std::filesystem;

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = harness::temp_dir();
        chmod(root_.c_str(), 0755);  // reachable by the unprivileged user below
        prefix_ = root_ + "/prefix";
        jackenv::run_result r =
            jackenv::run({"cmake", "--install", KESTRO_BINARY_DIR, "--prefix", prefix_});
        ASSERT_EQ(r.status, 0) << report(r);
    }
    void TearDown() override
    {
        // Writable again, so the temporary folder can be removed.
        chmod((prefix_ + "/bin").c_str(), 0755);
    }

    // An installed program, run as a user who may not write to bin/: as root
    // the permission bits would not stop it, so root runs it as nobody.
    jackenv::run_result run_installed(const std::string& program,
                                      const std::vector<std::string>& args)
    {
        std::vector<std::string> argv;
        if (geteuid() == 0)
            argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        argv.push_back(prefix_ + "/bin/" + program);
        argv.insert(argv.end(), args.begin(), args.end());
        return jackenv::run(argv, {"LD_LIBRARY_PATH", "XDG_CONFIG_HOME=" + xdg_, "HOME=" + home_,
                                   "DISPLAY", "WAYLAND_DISPLAY"});
    }

    // A folder the user running the installed programs owns.
    std::string user_dir(const std::string& name)
    {
        std::string d = root_ + "/" + name;
        fs::create_directories(d);
        if (geteuid() == 0) {
            EXPECT_EQ(chown(d.c_str(), 65534, 65534), 0);
        }
        return d;
    }

    std::string root_, prefix_, xdg_, home_;
};

TEST_F(Installed, EveryFileIsInItsPlace)
{
    // The program's own libraries are private, out of the public library folder.
    for (const char* f :
         {"bin/kestro", "bin/kestro-cli", "bin/jvsim", "lib/kestro/libkplatform.so",
          "lib/kestro/libmidipost.so", "share/metainfo/org.example.kestro.metainfo.xml",
          "share/doc/kestro/copyright", "share/doc/kestro/changelog.gz"}) {
        std::string p = prefix_ + "/" + f;
        EXPECT_EQ(access(p.c_str(), F_OK), 0) << p;
    }
    for (const char* f : {"bin/kestro", "bin/kestro-cli", "bin/jvsim"})
        EXPECT_EQ(access((prefix_ + "/" + f).c_str(), X_OK), 0) << f;

    std::string desktop = prefix_ + "/share/applications/kestro.desktop";
    Bytes d = read_file(desktop);
    std::string text(d.begin(), d.end());
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    for (const char* line :
         {"\nType=Application\n", "\nName=KESTRO\n", "\nExec=kestro\n", "\nIcon=kestro\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The Icon= name is what the icon theme looks up.
    Bytes svg = read_file(prefix_ + "/share/icons/hicolor/scalable/apps/kestro.svg");
    EXPECT_NE(std::string(svg.begin(), svg.end()).find("<svg"), std::string::npos);
    // The PNGs rendered from it, each at its folder's size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string n = std::to_string(size);
        Bytes png = read_file(prefix_ + "/share/icons/hicolor/" + n + "x" + n + "/apps/kestro.png");
        ASSERT_GE(png.size(), 24u) << n;
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << n;
        auto be32 = [&](size_t at) {
            return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        };
        EXPECT_EQ(be32(16), size) << n;  // IHDR width
        EXPECT_EQ(be32(20), size) << n;  // and height
    }

    // Manual pages and changelog compressed, as man and Debian expect them.
    for (const char* page : {"share/man/man1/kestro.1.gz", "share/man/man1/kestro-cli.1.gz",
                             "share/man/man1/jvsim.1.gz", "share/doc/kestro/changelog.gz"}) {
        jackenv::run_result r = jackenv::run({"gzip", "-dc", prefix_ + "/" + page}, {});
        EXPECT_EQ(r.status, 0) << report(r);
        EXPECT_NE(r.out.find(std::strstr(page, "changelog") ? "kestro (1.00)" : ".TH "),
                  std::string::npos)
            << page;
    }
}

TEST_F(Installed, TheProgramsRunFromThePrefixWithItsLibraries)
{
    xdg_ = user_dir("xdg");
    home_ = user_dir("home");
    jackenv::run_result r = run_installed("kestro-cli", {"--version"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, "kestro-cli " KESTRO_VERSION "\n");
    r = run_installed("kestro", {"--version"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, "kestro " KESTRO_VERSION "\n");
    // The unprivileged user reads a copy in the test's own folder: the checkout
    // itself may lie under a folder only its owner can enter.
    const std::string patch = root_ + "/default_557.syx";
    fs::copy_file(fixture("default_557.syx"), patch, fs::copy_options::overwrite_existing);
    ASSERT_EQ(chmod(patch.c_str(), 0644), 0);
    r = run_installed("kestro-cli", {"check", patch});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, "Analog Pad 1\n");

    // The two libraries come from the prefix, not from the build.
    r = jackenv::run({"ldd", prefix_ + "/bin/kestro-cli"}, {"LD_LIBRARY_PATH"});
    ASSERT_EQ(r.status, 0) << report(r);
    for (const char* lib : {"libkplatform.so", "libmidipost.so"}) {
        std::string want = std::string(lib) + " => " + prefix_ + "/bin/../lib/kestro/" + lib;
        EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
    }
}

TEST_F(Installed, AReadOnlyCopyKeepsItsSettingsUnderXdgConfigHome)
{
    xdg_ = user_dir("xdg");
    home_ = user_dir("home");
    std::string work = user_dir("work");
    std::string bin = prefix_ + "/bin";
    ASSERT_EQ(chmod(bin.c_str(), 0555), 0);

    jackenv::run_result r = run_installed("kestro-cli", {"config", "UnitNumber", "20"});
    ASSERT_EQ(r.status, 0) << report(r);
    std::string cfg = xdg_ + "/kestro/KESTRO.CFG";
    Bytes c = read_file(cfg);
    EXPECT_EQ(std::string(c.begin(), c.end()), "UnitNumber 20\r\n");
    EXPECT_FALSE(fs::exists(bin + "/KESTRO.CFG"));

    r = run_installed("kestro-cli", {"config"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out.substr(0, r.out.find("JVType")),
              "KESTRO.CFG: " + cfg + "\nUnitNumber 20\nMIDIthru Yes\n");

    // The transfer reads it too: the built-in instrument is unit 17, so unit 20
    // gets no answer, until --unit says otherwise for one run.
    std::string out = work + "/got.syx";
    r = run_installed("kestro-cli", {"--virtual", "get", out});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(lines(r.err).back(), "sysex_timeout(): No JV response, state is 0");
    EXPECT_FALSE(fs::exists(out));
    r = run_installed("kestro-cli", {"--virtual", "--unit", "17", "get", out});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(read_file(out), read_file(fixture("default_557.syx")));
    c = read_file(cfg);
    EXPECT_EQ(std::string(c.begin(), c.end()), "UnitNumber 20\r\n") << "--unit lasts one run";
}

TEST_F(Installed, PortKeysAreWrittenShownAndRemovedAndDetectFindsTheInstrument)
{
    xdg_ = user_dir("xdg");
    home_ = user_dir("home");
    ASSERT_EQ(chmod((prefix_ + "/bin").c_str(), 0555), 0);
    std::string cfg = xdg_ + "/kestro/KESTRO.CFG";
    struct Step {
        std::vector<std::string> args;
        int status;
        const char* err;
    } steps[] = {
        {{"config", "MIDIapi", "JACK"}, 0, ""},
        {{"config", "MIDIout", "jvsim"}, 0, ""},
        {{"config", "MIDIin1", "jvsim:out"}, 0, ""},
        {{"config", "MIDIin2", "Keystation 49:Keystation 49 MIDI 1"}, 0, ""},
        {{"config", "MIDIin3", "pads"}, 0, ""},
        {{"config", "MIDIin3", ""}, 0, ""},  // an empty value removes the key
        {{"config", "MIDIapi", "oss"}, 2, "kestro-cli: MIDIapi is alsa or jack\n"},
        {{"config", "MIDIin9", "x"},
         2,
         "kestro-cli: unknown setting 'MIDIin9' (UnitNumber, MIDIthru, JVType, EXPboard, PCMcard, "
         "MIDIapi, MIDIout or MIDIin1..MIDIin8)\n"},
    };
    for (const Step& s : steps) {
        jackenv::run_result r = run_installed("kestro-cli", s.args);
        EXPECT_EQ(r.status, s.status) << report(r);
        EXPECT_EQ(r.err, s.err) << s.args[1];
    }
    Bytes c = read_file(cfg);
    EXPECT_EQ(std::string(c.begin(), c.end()),
              "MIDIapi jack\r\nMIDIout jvsim\r\nMIDIin1 jvsim:out\r\n"
              "MIDIin2 Keystation 49:Keystation 49 MIDI 1\r\n");
    jackenv::run_result r = run_installed("kestro-cli", {"config"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_NE(r.out.find("\nMIDIapi jack\nMIDIout jvsim\nMIDIin1 jvsim:out\n"
                         "MIDIin2 Keystation 49:Keystation 49 MIDI 1\n"),
              std::string::npos)
        << r.out;

    // Detect on the built-in instrument (unit 17); with JVType JV90 its
    // 117-byte tones tell a JV-90.
    r = run_installed("kestro-cli", {"--virtual=JV-1000", "detect"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, "JV-90 or JV-1000 unit 17 on \"JV-1000\"\n");
    ASSERT_EQ(run_installed("kestro-cli", {"config", "JVType", "JV90"}).status, 0);
    r = run_installed("kestro-cli", {"--virtual=JV-90", "detect"});
    EXPECT_EQ(r.out, "JV-90 unit 17 on \"JV-90\"\n") << report(r);
    r = run_installed("kestro-cli", {"--virtual=JV-80", "detect"});
    EXPECT_EQ(r.out, "JV-80 unit 17 on \"JV-80\"\n") << report(r);
}

}  // namespace
