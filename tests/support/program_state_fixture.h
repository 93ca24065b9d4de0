#pragma once
// The program-wide state for one test: saved when the fixture is set up, restored whole when it is
// torn down, so that no test leaves a path or a colour behind for the next.
#include "app/program_state.h"

#include <gtest/gtest.h>

#include <string>

namespace hx::test {

// Holds the saved state for its lifetime.
class ProgramStateScope {
public:
    ProgramStateScope() : m_saved(program()) {}
    ~ProgramStateScope() { program() = m_saved; }
    ProgramStateScope(const ProgramStateScope&) = delete;
    ProgramStateScope& operator=(const ProgramStateScope&) = delete;

    // The program folder (strAppPath, ending in "/") and the database (strMdbPath; HX.mdb in the
    // folder when empty).
    static void UseProgramFolder(const std::string& folder, const std::string& mdbPath = {})
    {
        program().strAppPath = folder + "/";
        program().strMdbPath = mdbPath.empty() ? folder + "/HX.mdb" : mdbPath;
    }

private:
    ProgramState m_saved;
};

// A test fixture that owns a ProgramStateScope: derive from it instead of ::testing::Test.
class ProgramStateTest : public ::testing::Test {
protected:
    ProgramStateScope programState;
};

} // namespace hx::test
