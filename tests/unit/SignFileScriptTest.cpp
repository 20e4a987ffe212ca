#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

namespace quillfen {
namespace {

const std::string kSignScript = std::string(QUILLFEN_SOURCE_DIR) + "/scripts/sign-file.sh";

// The release signs with this script; without a file to sign, or without a usable Ed25519 key, it
// must fail loudly and leave no signature behind, not even one from an earlier run.
TEST(SignFileScript, FailsWithoutFileOrKeyAndLeavesNoSignature) {
    const test::TemporaryFolder folder;
    folder.writeFile("update.zip", "archive");
    folder.writeFile("update.zip.sig", std::string(64, 'x'));
    folder.writeFile("not-a-key.pem", "-----BEGIN PRIVATE KEY-----\nnonsense\n");
    const std::string testKey = QUILLFEN_UPDATE_TEST_KEY;
    const struct {
        std::string file;
        std::string key;
        const char* message;
    } cases[] = {
        {folder / "missing.zip", testKey.empty() ? folder / "not-a-key.pem" : testKey,
         "no readable file to sign"},
        {folder / "update.zip", folder / "missing.pem", "no readable private key"},
        {folder / "update.zip", folder / "not-a-key.pem", "could not sign"},
    };
    for (const auto& c : cases) {
        const test::ProgramResult run = test::runProgram(kSignScript, {c.file, c.key});
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(c.file + ".sig")) << c.message;
    }
    EXPECT_NE(test::runProgram(kSignScript, {folder / "update.zip"}).exitCode, 0);
}

}  // namespace
}  // namespace quillfen
