// A test program ends cleanly whichever of its tests runs last. Objects kept in statics (the
// version forms' drop targets) go after the application: a window left open by the last test
// must not have them reach back into the application then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kd::testing {
namespace {

TEST(ProgramExit, EndsCleanlyAfterATestThatLeftAVersionFormOpen) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The one test alone, in no shard, and writing no results over this group's.
    for (const char* name : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX",
                             "GTEST_FILTER", "GTEST_REPEAT", "GTEST_SHUFFLE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=UnsureChanges/"
                        "NotSentTest."
                        "AFailureBeforeTheRequestWentOutKeepsTheNetworkMessageAndTheWindow/"
                        "VersionAdd_notSent")});
    ASSERT_TRUE(program.waitForFinished(120'000)) << "the program did not end";
    const std::string output = program.readAll().toStdString();
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
}

}  // namespace
}  // namespace kd::testing
