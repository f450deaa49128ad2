#include "app/core/tasks/await_within.h"

#include "app/core/tasks/task_outcome.h"
#include "support/test_main.h"

#include <QCoro/QCoroTimer>
#include <QObject>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int value) {
    if (delay.count() > 0) {
        co_await QCoro::sleepFor(delay);
    }
    co_return value;
}

QCoro::Task<int> failAfter(std::chrono::milliseconds delay) {
    if (delay.count() > 0) {
        co_await QCoro::sleepFor(delay);
    }
    throw std::logic_error("broken");
}

QCoro::Task<void> finishAfter(std::chrono::milliseconds delay, std::shared_ptr<bool> finished) {
    co_await QCoro::sleepFor(delay);
    *finished = true;
}

} // namespace

class TestAwaitWithin : public QObject {
    Q_OBJECT
private slots:
    void answerInTimeIsPassedOn_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("already finished") << 0;
        QTest::newRow("finishes later") << 20;
    }
    void answerInTimeIsPassedOn() {
        QFETCH(int, delayMs);
        auto outcome = startTask(awaitWithin(answerAfter(std::chrono::milliseconds(delayMs), 7), 5s,
                                             QStringLiteral("the answer")));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->errorText(), QString());
        QCOMPARE(outcome->value, std::optional<int>(7));
    }

    void errorInTimeIsRethrown_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("throws at once") << 0;
        QTest::newRow("throws later") << 20;
    }
    void errorInTimeIsRethrown() {
        QFETCH(int, delayMs);
        auto outcome = startTask(
            awaitWithin(failAfter(std::chrono::milliseconds(delayMs)), 5s, QStringLiteral("the answer")));
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->failedWith<std::logic_error>());
        QCOMPARE(outcome->errorText(), QStringLiteral("broken"));
    }

    void slowAnswerTimesOut_data() {
        QTest::addColumn<bool>("answerFails");
        QTest::newRow("late value") << false;
        QTest::newRow("late error") << true;
    }
    void slowAnswerTimesOut() {
        QFETCH(bool, answerFails);
        auto inner = answerFails ? failAfter(150ms) : answerAfter(150ms, 7);
        auto outcome = startTask(awaitWithin(std::move(inner), 30ms, QStringLiteral("the store")));
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->failedWith<TimeLimitExceeded>());
        QCOMPARE(outcome->errorText(), QStringLiteral("the store did not answer within 30 ms"));

        // The inner task runs on to its end after the wait has gone; under the sanitizers this
        // catches a late answer that reaches freed memory.
        auto later = std::make_shared<bool>(false);
        finishAfter(400ms, later);
        QTRY_VERIFY(*later);
    }

    void voidTask() {
        auto finished = std::make_shared<bool>(false);
        auto inTime = startTask(awaitWithin(finishAfter(10ms, finished), 5s, QStringLiteral("a")));
        auto lateFinished = std::make_shared<bool>(false);
        auto tooLate = startTask(awaitWithin(finishAfter(300ms, lateFinished), 20ms, QStringLiteral("b")));
        QTRY_VERIFY(inTime->done && tooLate->done);
        QCOMPARE(inTime->errorText(), QString());
        QVERIFY(inTime->value.has_value());
        QVERIFY(*finished);
        QVERIFY(tooLate->failedWith<TimeLimitExceeded>());
        QCOMPARE(tooLate->errorText(), QStringLiteral("b did not answer within 20 ms"));
        // The abandoned task runs on to its end; left sleeping at the suite's exit, its frames would
        // be lost with the event loop.
        QTRY_VERIFY(*lateFinished);
    }
};

STAMPDESK_TEST_MAIN(TestAwaitWithin)
#include "test_await_within.moc"
