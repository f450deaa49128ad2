#pragma once

#include <memory>

class AuthNotifier;
class Clock;
class DialogHost;
class MemberDesk;
class MemberService;
class VersionQuery;
class WindowFit;

// What the screens behind the sign-in use, handed down by the root. A screen passes its state object
// only the parts the state uses, so a state's test builds exactly those; only the root and the router
// know the shared-state container.
struct ScreenServices {
    AuthNotifier& auth;
    MemberService& members;
    // What the desk has in flight, kept across screens.
    MemberDesk& desk;
    WindowFit& windowFit;
    std::shared_ptr<const Clock> clock;
    DialogHost& dialogs;
    VersionQuery& versionQuery;
};
