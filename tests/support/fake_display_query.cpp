/*
 * Answers each query from the matching public field, after appending the query's name to the log
 * that calls() returns.
 */
#include "support/fake_display_query.h"

DisplayInfo FakeDisplayQuery::primaryDisplay() const {
    m_calls.append(QStringLiteral("primaryDisplay"));
    return primary;
}

QList<DisplayInfo> FakeDisplayQuery::allDisplays() const {
    m_calls.append(QStringLiteral("allDisplays"));
    return displays;
}

QPointF FakeDisplayQuery::cursorPosition() const {
    m_calls.append(QStringLiteral("cursorPosition"));
    return cursor;
}
