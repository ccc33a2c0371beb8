#pragma once
// Runs a piece of a test as a user who may not write what only its owner may: "nobody",
// in a child process, when the tests run as root (whom file permissions do not stop);
// the test's own user otherwise. The child's answer comes back as text.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vistrel::testing {

// `body` runs in a child process that is killed after `seconds`; what it returns is the
// answer ("" when it died first).
inline std::string RunAsAnotherUser(
    const std::function<std::string()>& body, unsigned seconds = 120)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child < 0)
        return "no fork";
    if (child == 0) {
        close(ends[0]);
        alarm(seconds);
        constexpr uid_t Nobody = 65534;
        std::string answer = geteuid() != 0
                || (setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0)
            ? body()
            : "cannot become another user";
        (void)!write(ends[1], answer.data(), answer.size());
        close(ends[1]);
        _exit(0);
    }
    close(ends[1]);
    std::string answer;
    char chunk[512];
    for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;)
        answer.append(chunk, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer;
}

} // namespace vistrel::testing
