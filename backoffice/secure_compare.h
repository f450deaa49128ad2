#pragma once

#include <QByteArrayView>

// Compares secrets in time that depends only on their lengths, so a client cannot learn a signature or a
// password hash byte by byte from response times.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);
