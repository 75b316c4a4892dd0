// What the log and the status show of a source: no secret.
#include "service/recording/SourceName.h"

#include <gtest/gtest.h>

namespace {

using namespace workstation::service::recording;

TEST(SourceName, OfAPathIsThePath) {
    EXPECT_EQ(SourceName("/tmp/a b.ts"), "'/tmp/a b.ts'");
    EXPECT_EQ(SourceName("-"), "standard input");
}

TEST(SourceName, InTheStatusHasNoQuotes) {
    EXPECT_EQ(ShownSource("/tmp/a b.ts"), "/tmp/a b.ts");
    EXPECT_EQ(ShownSource("-"), "standard input");
    EXPECT_EQ(ShownSource("udp://127.0.0.1:5000"), "udp://127.0.0.1:5000");
    EXPECT_EQ(ShownSource("exec:/bin/camera --password secret"), "exec:camera");
}

TEST(SourceName, OfAnAddressIsTheAddress) {
    EXPECT_EQ(SourceName("udp://[ff02::1%eth0]:5000"), "udp://[ff02::1%eth0]:5000");
}

TEST(SourceName, OfACommandIsThatOfItsProgram) {
    EXPECT_EQ(SourceName("exec:ffmpeg -i rtsp://user:secret@camera/"), "exec:ffmpeg");
    EXPECT_EQ(SourceName("exec:  /usr/local/bin/camera.sh\tsecret"), "exec:camera.sh");
    EXPECT_EQ(SourceName("exec:cat"), "exec:cat");
}

// What is not a plain word may hold a secret, such as PASSWORD='a secret' camera.
TEST(SourceName, OfACommandWithoutAPlainFirstWordIsThatOfTheShell) {
    for (std::string const command :
         {"PASSWORD=secret camera", "PASSWORD='a secret' camera", "'camera secret'", "$CAMERA", "",
          " ", "/", "(secret)", "secret;camera", "a\\ secret"}) {
        EXPECT_EQ(SourceName("exec:" + command), "exec:sh") << command;
    }
}

TEST(SourceName, OfWhatIsMistakenForAPathHidesTheAddress) {
    EXPECT_EQ(SourceName("rtsp://user:secret@camera/"), "'rtsp://***'");
    EXPECT_EQ(SourceName("exce:ffmpeg -i rtsp://user:secret@camera/"),
              "'exce:ffmpeg -i rtsp://***'");
    EXPECT_EQ(ShownSource("udp://secret@camera"), "udp://***");
}

} // namespace
