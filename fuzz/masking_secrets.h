#pragma once

// Secrets as the program's lines and a server's bodies write them, for the masking target: each comes
// with the test of whether masking let any of it through.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct EmbeddedSecret {
    // The secret in its written form, key and quotes and all.
    QString text;
    // Opens the body of a refused call's line: a JSON document that only its structure shows secret.
    bool opensBody = false;
    // Whether anything of the secret beyond what masking may keep is in `masked`. Text around the
    // secret may hold the same characters by chance: `before` and `after` are what was around it.
    std::function<bool(const QString& masked, const QString& before, const QString& after)> survives;
};

// The form numbered `form` (any byte: the forms repeat), with `variant` choosing among its ways of
// being written, and its secret drawn from `seed`.
EmbeddedSecret writeSecret(std::uint8_t form, const std::array<std::uint8_t, 4>& variant, std::uint64_t seed);
