#include "Connection.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace VandrelBackend
{
namespace
{
bool IsConnection(int Fd, const httplib::Request& Request)
{
	sockaddr_storage Local{};
	sockaddr_storage Peer{};
	socklen_t LocalSize = sizeof(Local);
	socklen_t PeerSize = sizeof(Peer);
	if (getsockname(Fd, reinterpret_cast<sockaddr*>(&Local), &LocalSize) != 0 ||
	    getpeername(Fd, reinterpret_cast<sockaddr*>(&Peer), &PeerSize) != 0 || Local.ss_family != AF_INET ||
	    Peer.ss_family != AF_INET)
	{
		return false;
	}
	const auto* LocalIn = reinterpret_cast<const sockaddr_in*>(&Local);
	const auto* PeerIn = reinterpret_cast<const sockaddr_in*>(&Peer);
	char PeerText[INET_ADDRSTRLEN] = {};
	inet_ntop(AF_INET, &PeerIn->sin_addr, PeerText, sizeof(PeerText));
	return ntohs(LocalIn->sin_port) == Request.local_port && ntohs(PeerIn->sin_port) == Request.remote_port &&
	       Request.remote_addr == PeerText;
}
} // namespace

bool ResetConnection(const httplib::Request& Request)
{
	DIR* Folder = opendir("/proc/self/fd");
	if (Folder == nullptr)
	{
		return false;
	}
	int Found = -1;
	while (dirent* Entry = readdir(Folder))
	{
		const int Fd = std::atoi(Entry->d_name);
		if (Fd > 2 && Fd != dirfd(Folder) && IsConnection(Fd, Request))
		{
			Found = Fd;
			break;
		}
	}
	closedir(Folder);
	if (Found < 0)
	{
		return false;
	}
	// A zero linger makes the close a reset. dup2 closes the connection and puts
	// an unconnected socket in its place in one step, so the descriptor the
	// library still holds never names someone else's file.
	const linger Abort{1, 0};
	setsockopt(Found, SOL_SOCKET, SO_LINGER, &Abort, sizeof(Abort));
	const int Placeholder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (Placeholder < 0)
	{
		shutdown(Found, SHUT_RDWR);
		return true;
	}
	dup2(Placeholder, Found);
	close(Placeholder);
	return true;
}
} // namespace VandrelBackend
