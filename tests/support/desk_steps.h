#pragma once

#include <QString>

#include <chrono>
#include <functional>

class HomeScreen;
class MemberSearchScreen;
class StampdeskApp;

// What a person does at the counter, step by step, for end-to-end tests and benchmarks that drive the
// whole program against the development back office.
namespace DeskSteps {

// Runs the event loop until `done`, deleting what was handed to deleteLater() meanwhile as the event
// loop would; false when `limit` passed first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Waits for the login screen in `app`, types the demo account and presses "로그인"; the home shell
// once it shows, or nullptr.
HomeScreen* signInAsDemo(StampdeskApp& app);

// Turns to "회원검색" on the rail; the search screen, or nullptr.
MemberSearchScreen* openMemberSearch(HomeScreen& home);

// Clears the digits, types `digits` on the keypad and presses "검색"; true once the rows are listed.
bool searchFor(MemberSearchScreen& screen, const QString& digits);

// Clicks the row of the number `cell` in the results; true once the member's tabs show.
bool openMember(MemberSearchScreen& screen, const QString& cell);

} // namespace DeskSteps
