// End-to-end tests through a desktop's sound server: one row for PipeWire and one for PulseAudio, and a fixture that
// starts the row's server beside an Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "harness.h"

namespace e2e {

struct SoundServerRow {
    const char* name;
    SoundServer::Kind kind;
};

inline std::ostream& operator<<(std::ostream& os, const SoundServerRow& row)
{
    return os << row.name;
}

// Both servers, for INSTANTIATE_TEST_SUITE_P, and the name each row's tests take.
inline auto soundServerRows()
{
    return ::testing::Values(SoundServerRow{"PipeWire", SoundServer::Kind::PipeWire},
                             SoundServerRow{"PulseAudio", SoundServer::Kind::PulseAudio});
}
inline std::string soundServerRowName(const ::testing::TestParamInfo<SoundServerRow>& info)
{
    return info.param.name;
}

// The row's server and an Xvfb without key repeat. A server whose programs are not
// installed skips the test; one that is installed and does not come up fails it.
class OnASoundServer : public ::testing::TestWithParam<SoundServerRow> {
  protected:
    void SetUp() override
    {
        std::string why;
        bool missing = false;
        server = SoundServer::start(GetParam().kind, &why, &missing);
        if (!server && missing)
            GTEST_SKIP() << GetParam().name << " cannot be brought up here: " << why;
        ASSERT_TRUE(server) << GetParam().name << " did not come up: " << why;
        x = XServer::xvfb();
        // A held key is one press and one release, so a held Up is exactly one step.
        ASSERT_EQ(0, x->run("xset r off"));
    }

    std::unique_ptr<SoundServer> server;
    std::unique_ptr<XServer> x;
};

}  // namespace e2e
