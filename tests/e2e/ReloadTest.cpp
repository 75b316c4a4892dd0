// SIGHUP: the configuration is read again.
#include <gmock/gmock.h>

#include <csignal>
#include <sstream>
#include <thread>

#include "Events.h"
#include "LivePipe.h"
#include "TransportStream.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::Not;

class Reload : public testing::Test {
protected:
    void Configure(std::vector<std::string> const& recordings) const {
        std::string text = "record = [";
        for (std::string const& recording : recordings) {
            text += '"' + recording + "\",\n";
        }
        WriteFile(config, text + "]\n");
    }
    void Start(Words arguments = {}) {
        recorder.CreatePool(6);
        arguments.insert(arguments.end(), {"--config", config});
        recorder.StartService(arguments);
    }
    void ReadAgain(std::string const& line) {
        recorder.Service().Signal(SIGHUP);
        ASSERT_TRUE(recorder.Logs("StreamMgr: " + line + '\n'));
    }
    // A service that goes on takes more, and has lost nothing at its end.
    void ExpectThatItGoesOn(LivePipe const& pipe) {
        pipe.Write(Clip());
        pipe.AwaitRead();
        EXPECT_EQ(recorder.StopService(SIGTERM), (Outcome{0, "StreamMgr: ready\n", ""}));
        EXPECT_TRUE(Recorded(1) == Clip() + Clip());
    }
    std::string Recorded(int number) const {
        EXPECT_EQ(recorder.Tool({"-x", std::to_string(number)}).status, 0);
        return WithoutTicks(ReadFile(recorder.Extracted(number)));
    }
    // What was logged about a stream.
    std::string LogOfStream(int stream) const {
        std::string const begin = "stream " + std::to_string(stream) + ": ";
        std::istringstream log(WithoutReids(recorder.LogOf("StreamMgr")));
        std::string lines;
        for (std::string line; std::getline(log, line);) {
            lines += line.starts_with(begin) ? line.substr(begin.size()) + '\n' : "";
        }
        return lines;
    }

    Recorder recorder;
    std::string const config = recorder.Directory() / "config";
    LivePipe const first{recorder.Directory() / "first"};
    LivePipe const second{recorder.Directory() / "second"};
    LivePipe const third{recorder.Directory() / "third"};
    LivePipe const fourth{recorder.Directory() / "fourth"};
};

// Before and after: stream 1 stays, 2 gets another source, 3 is removed, 4 is added.
TEST_F(Reload, EndsAndBeginsWhatChangedAndLeavesTheRest) {
    Configure({"1=" + first.Path(), "2=" + second.Path(), "3=" + third.Path()});
    Start();
    for (LivePipe const* const pipe : {&first, &second, &third}) {
        pipe->Write(Clip());
        pipe->AwaitRead();
    }
    ASSERT_TRUE(recorder.Logs("recording into stream file", 3));
    Configure({"4=" + third.Path(), "2=" + fourth.Path(), "1=" + first.Path()});
    {
        std::jthread const camera([&] { // goes on meanwhile
            for (int times = 0; times < 20; ++times) {
                first.Write(Clip());
            }
        });
        ReadAgain("configuration read again: 2 recordings ended, 2 begun, 1 kept");
    }
    third.Write(Clip());
    fourth.Write(Clip());
    ASSERT_TRUE(recorder.Logs("recording into stream file", 5));
    for (LivePipe const* const pipe : {&first, &third, &fourth}) {
        pipe->AwaitRead();
    }
    EXPECT_EQ(recorder.StopService(SIGTERM), (Outcome{0, "StreamMgr: ready\n", ""}));

    std::string const once = "recording REID started\nrecording into stream file N\n"
                             "recording REID stopped\n";
    auto const log = [&](int stream) {
        return Replaced(LogOfStream(stream), "stream file [0-9]", "stream file N");
    };
    EXPECT_EQ(log(1), once);
    EXPECT_EQ(log(2), once + once);
    EXPECT_EQ(log(3), once);
    EXPECT_EQ(log(4), once);
    std::string all;
    for (int number = 1; number <= 5; ++number) {
        std::string const recorded = Recorded(number);
        all += std::to_string(recorded.size() / Clip().size()) + ' ';
        EXPECT_EQ(recorded.size() % Clip().size(), 0U) << "stream file " << number;
        for (std::size_t at = 0; at < recorded.size(); at += Clip().size()) {
            EXPECT_TRUE(recorded.compare(at, Clip().size(), Clip()) == 0) << number;
        }
    }
    EXPECT_THAT(all, HasSubstr("21 ")) << "clips in each file: " << all;
}

TEST_F(Reload, FileWithAFaultChangesNothingAndIsReportedWithoutItsContent) {
    Configure({"1=" + first.Path()});
    Start();
    first.Write(Clip());
    std::string const line = "cannot use the configuration: ";
    int count = 0;
    for (std::string const text :
         {"recrod = [\"1=exec:camera hunter22\"]\n", "exec:camera hunter22\n",
          "record = [\"9=exec:camera hunter22\"]\n", "record = [\"rtsp://me:hunter22@camera/\"]\n",
          "record = [\"1=exec:a hunter22\", \"1=exec:b\"]\n", "fast = \"hunter22\"\n"}) {
        WriteFile(config, text);
        recorder.Service().Signal(SIGHUP);
        ASSERT_TRUE(recorder.Logs(line, ++count)) << text;
    }
    EXPECT_THAT(recorder.Log(), Not(HasSubstr("hunter22")));
    EXPECT_EQ(LogOfStream(1), "recording REID started\nrecording into stream file 1\n");
    ExpectThatItGoesOn(first);
}

TEST_F(Reload, FileThatCannotBeReadAgainChangesNothing) {
    Configure({"1=" + first.Path()});
    Start();
    first.Write(Clip());
    std::filesystem::remove(config);
    ReadAgain("cannot use the configuration: --config: cannot read '" + config +
              "': No such file or directory");
    LivePipe const pipe(config);
    ReadAgain("cannot use the configuration: --config: '" + config + "' is no regular file");
    ExpectThatItGoesOn(first);
}

TEST_F(Reload, WithoutAFileIsLoggedAndEndsNothing) {
    recorder.CreatePool(1);
    recorder.StartService({"--record", "1=" + first.Path()});
    first.Write(Clip());
    ReadAgain("there is no configuration file to read again");
    ExpectThatItGoesOn(first);
}

TEST_F(Reload, StreamsOfTheCommandLineStay) {
    Configure({"2=" + second.Path()});
    Start({"--record", "1=" + first.Path()});
    first.Write(Clip());
    Configure({"1=" + third.Path(), "3=" + fourth.Path()});
    ReadAgain("configuration read again: 0 recordings ended, 0 begun, 1 kept");
    ExpectThatItGoesOn(first);
}

// --- the log -------------------------------------------------------------------------------------

// The file is opened for each entry: the service needs no notice.
TEST_F(Reload, LogFileThatIsMovedAwayIsBegunAgain) {
    recorder.CreatePool(1);
    recorder.StartService();
    std::filesystem::rename(recorder.LogPath(), recorder.Directory() / "log.1");
    EXPECT_EQ(recorder.Tool({"-p"}).status, 0);
    ASSERT_TRUE(recorder.Logs("ping requested by"));
    EXPECT_THAT(recorder.Log(), Not(HasSubstr("started with a pool")));
    EXPECT_EQ(ReadFile(recorder.Directory() / "log.1").find("ping"), std::string::npos);
}

} // namespace
} // namespace e2e
