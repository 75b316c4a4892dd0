// The command line of the service, and where its answers are printed.
#include "service/ServiceOptions.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "Version.h"
#include "support/FailureOf.h"
#include "support/TemporaryDirectory.h"

using namespace workstation::service;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using workstation::FailureOf;

namespace {

class ServiceOptionsTest : public testing::Test {
protected:
    // The options; of a program that has nothing more to do, its exit status is in `status_` and
    // its output in `out_` and `err_`.
    ServiceOptions Parse(std::vector<char const*> arguments) {
        arguments.insert(arguments.begin(), "StreamMgr");
        CaptureStdout();
        CaptureStderr();
        auto const parsed =
            ParseServiceOptions(static_cast<int>(arguments.size()), arguments.data());
        out_ = GetCapturedStdout();
        err_ = GetCapturedStderr();
        int const* const status = std::get_if<int>(&parsed);
        status_ = status != nullptr ? *status : -1;
        return status != nullptr ? ServiceOptions() : std::get<ServiceOptions>(parsed);
    }

    // The same with a file of that content.
    ServiceOptions ParseFile(std::string const& content,
                             std::vector<char const*> const& arguments = {}) {
        std::string const path = directory_.Path("config");
        std::ofstream(path) << content;
        std::vector<char const*> all{"--config", path.c_str()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Parse(all);
    }

    TemporaryDirectory directory_;
    int status_ = -1;
    std::string out_;
    std::string err_;
};

TEST_F(ServiceOptionsTest, WithoutArgumentsNothingIsRecorded) {
    EXPECT_EQ(Parse({}), ServiceOptions());
    EXPECT_EQ(status_, -1);
}

TEST_F(ServiceOptionsTest, FilesAreReadInRealTimeAndOnce) {
    EXPECT_EQ(Parse({"--record", "2=a.ts"}), (ServiceOptions{{2, "a.ts", false, false}}));
    EXPECT_EQ(out_ + err_, "");
}

TEST_F(ServiceOptionsTest, FlagsHoldForAllRecordings) {
    EXPECT_EQ(Parse({"--record", "2=a.ts", "--fast", "--record", "1=-"}),
              (ServiceOptions{{2, "a.ts", true, false}, {1, "-", true, false}}));
    EXPECT_EQ(Parse({"--loop", "--record", "2=a.ts", "1=b.ts"}),
              (ServiceOptions{{2, "a.ts", false, true}, {1, "b.ts", false, true}}));
}

TEST_F(ServiceOptionsTest, HelpIsOnStandardOutput) {
    Parse({"--help"});
    EXPECT_EQ(status_, 0);
    EXPECT_THAT(out_, HasSubstr("--record STREAM=SOURCE"));
    EXPECT_THAT(out_, HasSubstr("STREAMMGR_ROOT"));
    EXPECT_EQ(err_, "");
}

TEST_F(ServiceOptionsTest, VersionIsOnStandardOutput) {
    Parse({"--version"});
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(out_, std::string("StreamMgr ") + workstation::version + "\n");
    EXPECT_EQ(err_, "");
}

TEST_F(ServiceOptionsTest, FileHoldsTheSameOptions) {
    EXPECT_EQ(ParseFile("# cameras\n"
                        "record = [\"1=udp://239.1.2.3:5000\",\n"
                        "          \"2=exec:ffmpeg -i 'rtsp://a:b@c/d, e' -f mpegts -\"]\n"
                        "fast = true\n"
                        "loop = true\n"),
              (ServiceOptions{{1, "udp://239.1.2.3:5000", true, true},
                              {2, "exec:ffmpeg -i 'rtsp://a:b@c/d, e' -f mpegts -", true, true}}));
    EXPECT_EQ(ParseFile("record = \"3=a.ts\"\n"), (ServiceOptions{{3, "a.ts", false, false}}));
    EXPECT_EQ(ParseFile(""), ServiceOptions());
    EXPECT_EQ(out_ + err_, "");
}

TEST_F(ServiceOptionsTest, OptionOnTheCommandLineTakesThePlaceOfTheOneInTheFile) {
    EXPECT_EQ(ParseFile("record = [\"1=a.ts\"]\nfast = true\n", {"--record", "2=b.ts"}),
              (ServiceOptions{{2, "b.ts", true, false}}));
}

TEST_F(ServiceOptionsTest, InvalidFileIsOneLineOnStandardErrorWithoutItsSources) {
    for (std::string const text :
         {"recrod = [\"1=exec:camera secret\"]\n", "record = [\"7=exec:camera secret\"]\n",
          "record = [\"exec:camera secret\"]\n", "fast = \"exec:camera secret\"\n",
          "[record]\nsecret = 1\n", "config = \"secret\"\n", "exec:camera secret\n"}) {
        ParseFile(text);
        EXPECT_EQ(status_, 2) << text;
        EXPECT_THAT(err_, MatchesRegex("StreamMgr: [^\n]+\n")) << text;
        EXPECT_THAT(err_, Not(HasSubstr("secret"))) << text;
        EXPECT_EQ(out_, "");
    }
}

TEST_F(ServiceOptionsTest, InvalidFileIsNamed) {
    ParseFile("recrod = [\"1=a.ts\"]\n");
    EXPECT_EQ(err_, "StreamMgr: '" + directory_.Path("config") +
                        "' contains something other than values of record, fast and loop (see "
                        "StreamMgr --help)\n");
}

TEST_F(ServiceOptionsTest, MissingFileIsOneLineOnStandardError) {
    Parse({"--config", "/no/such/file"});
    EXPECT_EQ(status_, 2);
    EXPECT_EQ(err_,
              "StreamMgr: /no/such/file was not readable (missing?) (see StreamMgr --help)\n");
}

TEST_F(ServiceOptionsTest, UnknownOptionIsOneLineOnStandardError) {
    Parse({"--nonsense"});
    EXPECT_EQ(status_, 2);
    EXPECT_EQ(err_, "StreamMgr: The following argument was not expected: --nonsense (see StreamMgr "
                    "--help)\n");
    EXPECT_EQ(out_, "");
}

TEST_F(ServiceOptionsTest, InvalidRecordingIsOneLineOnStandardError) {
    Parse({"--record", "5=a.ts"});
    EXPECT_EQ(status_, 2);
    EXPECT_EQ(err_, "StreamMgr: '5=a.ts': the stream is a number from 1 to 4\n");
    EXPECT_EQ(out_, "");
}

// --- read again ----------------------------------------------------------------------------------

class OptionsAgainTest : public ServiceOptionsTest {
protected:
    void Write(std::string const& content) const { std::ofstream(file_) << content; }

    std::optional<ServiceOptions> Again(std::vector<char const*> arguments = {}) const {
        arguments.insert(arguments.begin(), {"StreamMgr", "--config", file_.c_str()});
        return ParseServiceOptionsAgain(static_cast<int>(arguments.size()), arguments.data());
    }

    std::string const file_ = directory_.Path("config");
};

TEST_F(OptionsAgainTest, AreThoseOfTheFileNow) {
    Write("record = [\"1=a.ts\"]\n");
    EXPECT_EQ(Again(), (ServiceOptions{{1, "a.ts", false, false}}));
    Write("record = [\"2=b.ts\"]\nloop = true\n");
    EXPECT_EQ(Again(), (ServiceOptions{{2, "b.ts", false, true}}));
    EXPECT_EQ(Again({"--record", "3=-"}), (ServiceOptions{{3, "-", false, true}}));
}

TEST_F(OptionsAgainTest, WithoutAFileAreNone) {
    std::vector<char const*> const arguments{"StreamMgr", "--record", "1=a.ts"};
    EXPECT_EQ(ParseServiceOptionsAgain(3, arguments.data()), std::nullopt);
}

TEST_F(OptionsAgainTest, WithAFaultAreAFailureThatNamesIt) {
    EXPECT_EQ(FailureOf([&] { Again(); }),
              "--config: cannot read '" + file_ + "': No such file or directory");
    Write("recrod = [\"1=exec:camera secret\"]\n");
    EXPECT_EQ(FailureOf([&] { Again(); }),
              "'" + file_ + "' contains something other than values of record, fast and loop");
    Write("record = [\"rtsp://me:secret@camera/\"]\n");
    EXPECT_EQ(FailureOf([&] { Again(); }), "'rtsp://***' is not STREAM=SOURCE");
}

// Waiting for its writer would keep the service from serving.
TEST_F(OptionsAgainTest, AreNotReadFromAFifo) {
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    EXPECT_EQ(FailureOf([&] { Again(); }), "--config: '" + file_ + "' is no regular file");
}

} // namespace
