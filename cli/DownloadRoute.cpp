/*
 * RouteFor decides which adapter a download's TCP connection is bound to, using every reply heard
 * at the download's address. It splits those replies into the searched device's own and all
 * others. It then either binds to the adapter of one reply (Through), leaves the choice to a
 * single --interface or the routing table (Unheard), or returns a refusal text that names the
 * devices involved (Listed, NameOf). Throughout, adapter 0 means the system did not say which
 * adapter a reply came in on.
 */
#include "cli/DownloadRoute.h"

#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <algorithm>

namespace {

// Uses the adapter's name in printable form when there is one, else its number; adapter 0 with no
// name reads "an unknown adapter".
std::string NameOf(const HeardAtAddress& reply)
{
    if (!reply.adapterName.empty())
        return PrintableText(reply.adapterName);
    return reply.adapter == 0 ? std::string("an unknown adapter") : "adapter " + std::to_string(reply.adapter);
}

// "02:4C:56:00:00:01 on lvpc and 02:4C:56:00:01:01 on lvpc2": each device once.
std::string Listed(const std::vector<const HeardAtAddress*>& replies)
{
    std::string text;
    std::vector<std::string> seen;
    for (const HeardAtAddress* reply : replies) {
        std::string one = MacWithColons(reply->mac12) + " on " + NameOf(*reply);
        // A device heard twice on one adapter gives the same text and is listed once; the rest
        // keep the order they were heard in.
        if (std::find(seen.begin(), seen.end(), one) != seen.end())
            continue;
        seen.push_back(one);
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        text += (i == 0 ? "" : i + 1 == seen.size() ? " and " : ", ") + seen[i];
    return text;
}

DownloadRoute Through(const HeardAtAddress& reply)
{
    return {reply.adapter, reply.adapterName, {}};
}

// Neither the search nor the user tells the adapter: one --interface does, else the routing table.
DownloadRoute Unheard(const RouteQuestion& question)
{
    // Exactly one --interface adapter binds the connection to it; otherwise adapter 0 leaves the
    // way to the routing table.
    if (question.chosen.size() == 1)
        return {question.chosen.front(), {}, {}};
    return {};
}

} // namespace

DownloadRoute RouteFor(const RouteQuestion& question)
{
    std::vector<const HeardAtAddress*> own;
    std::vector<const HeardAtAddress*> others;
    for (const HeardAtAddress& reply : question.heard)
        (question.mac12 && reply.mac12 == *question.mac12 ? own : others).push_back(&reply);

    if (!question.mac12) {
        if (others.empty())
            return Unheard(question);
        // Known by address alone: every device heard at it is a candidate.
        const bool oneDevice = std::all_of(others.begin(), others.end(), [&](const HeardAtAddress* reply) {
            return reply->mac12 == others.front()->mac12;
        });
        // One MAC throughout: the connection is bound to the first reply's adapter if the system
        // named it.
        if (oneDevice)
            return others.front()->adapter != 0 ? Through(*others.front()) : Unheard(question);
        std::vector<unsigned> adapters;
        for (const HeardAtAddress* reply : others)
            if (std::find(adapters.begin(), adapters.end(), reply->adapter) == adapters.end())
                adapters.push_back(reply->adapter);
        const bool allKnown = std::find(adapters.begin(), adapters.end(), 0u) == adapters.end();
        // Distinct adapters, none unknown: the devices are on separate adapters, so one
        // --interface can pick among them; otherwise they share one adapter or one of them has an
        // unknown adapter.
        if (allKnown && adapters.size() > 1)
            return {0, {}, "this address answers on several adapters (" + Listed(others) +
                               "); --interface picks the one to download through"};
        return {0, {}, Listed(others) + " answer at this address" + (allKnown ? " on one segment" : "") +
                           "; a download by address cannot tell them apart"};
    }

    // The first of the device's own replies that came in on a known adapter; it becomes the
    // binding if nothing beside it is found.
    const auto known = std::find_if(own.begin(), own.end(), [](const HeardAtAddress* reply) { return reply->adapter != 0; });
    if (known == own.end()) {
        // The device's own adapter is unknown: only an address nobody else holds is unambiguous.
        if (others.empty())
            return Unheard(question);
        return {0, {}, "the adapter its reply came in on is unknown, and its address is heard from " + Listed(others) +
                           " too; the download could reach the wrong device"};
    }
    std::vector<const HeardAtAddress*> besideIt;
    for (const HeardAtAddress* reply : others)
        if (reply->adapter == 0 || std::any_of(own.begin(), own.end(), [&](const HeardAtAddress* mine) {
                return mine->adapter == reply->adapter;
            }))
            besideIt.push_back(reply);
    if (!besideIt.empty()) {
        std::vector<const HeardAtAddress*> all = own;
        all.insert(all.end(), besideIt.begin(), besideIt.end());
        return {0, {}, Listed(all) + " answer at this address on one segment; a download by address cannot tell "
                                     "them apart"};
    }
    return Through(**known);
}
