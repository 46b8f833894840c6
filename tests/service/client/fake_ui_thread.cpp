#include "tests/service/client/fake_ui_thread.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kd::testing {

int refusedPort() {
    // Bind a port and close it again: nothing listens there afterwards.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    return ntohs(address.sin_port);
}

}  // namespace kd::testing
