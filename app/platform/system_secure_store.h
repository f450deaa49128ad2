#pragma once

#include "app/core/ports/secure_store.h"

#include <memory>

// The protected store of the system the program runs on, for the session's entries: on Windows the
// user's credential set under stampdesk's own names (WindowsCredentialStore), elsewhere the Secret
// Service through qtkeychain (KeychainStore), both under the name "stampdesk".
std::shared_ptr<SecureStore> makeSystemSecureStore();
