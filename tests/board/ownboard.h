#pragma once
// A simulated board of a test's own, for the plain C++ tests of the board library (no Qt): a fresh runtime
// folder, where the library and the simulator find the board's state file, with board 0 reset. The folder
// goes with the object.
#include "simboard.h"
#include "statefile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class OwnBoard {
public:
    // `name` names the folder under /tmp. ok() is false, and it has said why on stderr, when it could not
    // be made.
    explicit OwnBoard(const std::string &name)
    {
        std::string pattern = "/tmp/" + name + ".XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return;
        }
        m_folder = pattern;
        ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        ::unsetenv("ORVUSB_SIM_DEVICES");
        std::string error;
        m_state = talvosim::StateFile::open(talvosim::stateFilePath(&error), talvosim::reportToStderr);
        if (m_state)
            m_state->change(0, [](talvosim::BoardSlot &board) { talvosim::resetBoard(board); });
        else
            std::fprintf(stderr, "no simulated board: %s\n", error.c_str());
    }

    ~OwnBoard()
    {
        m_state.reset();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    OwnBoard(const OwnBoard &) = delete;
    OwnBoard &operator=(const OwnBoard &) = delete;

    bool ok() const { return m_state != nullptr; }
    // The board's state as the simulator keeps it, to read or change from the test.
    talvosim::StateFile &state() { return *m_state; }

private:
    std::string m_folder;
    std::unique_ptr<talvosim::StateFile> m_state;
};
