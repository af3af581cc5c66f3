#pragma once
// Which adapter a firmware download leaves through. A download is a TCP connection to an
// address, and the routing table knows one way to each subnet: with two benches of one subnet
// on two adapters it would reach the namesake on the other bench. So the connection is bound
// to the adapter its device was heard on, and refused where that cannot be known.

#include <optional>
#include <string>
#include <vector>

/// A device heard at the download's address, and the adapter its reply came in on.
struct HeardAtAddress {
    std::string mac12;
    unsigned adapter = 0;     // 0: the system did not say
    std::string adapterName;
};

struct RouteQuestion {
    std::optional<std::string> mac12;     // the device, when the search found it
    std::vector<HeardAtAddress> heard;    // every reply heard at the address, on any adapter
    std::vector<unsigned> chosen;         // --interface's adapters; empty: every one
};

struct DownloadRoute {
    unsigned adapter = 0;     // the adapter to bind the connection to; 0: as the routing table says
    std::string adapterName;
    std::string refusal;      // not empty: no download, for this reason
};

/// The way for one download, or the reason there is none.
DownloadRoute RouteFor(const RouteQuestion& question);
