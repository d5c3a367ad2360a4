// Runs a stretch of a test as an ordinary user, so that folders and files without write permission refuse
// writes as they do for an operator (an administrator passes every permission). Without administrator rights
// the test already runs as an ordinary user and nothing changes.
#pragma once

#include <unistd.h>

class OtherUser {
public:
    OtherUser() : m_switched(geteuid() == 0 && seteuid(kNobody) == 0) {}
    ~OtherUser() {
        if (m_switched && seteuid(0) != 0)
            _exit(3);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched;
};
