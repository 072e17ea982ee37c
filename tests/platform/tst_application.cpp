/*
 * Tests the application object's idle signal, its reporting of exceptions thrown inside the event
 * loop, the error box and termination. One application object, built in main, serves all the
 * tests, so idle connections are dropped after each of them. A replaced message box function turns
 * every requested box into a list entry that the tests compare. The termination test has to stay
 * last, because the shared object remains terminated from then on.
 */
#include "application.h"
#include "eventloop.h"
#include "messagebox.h"
#include "seamoverride.h"

#include <QTest>
#include <QTimer>

#include <exception>
#include <stdexcept>

// QTest columns and QFETCH carry values by metatype, so the exception pointer needs this
// declaration.
Q_DECLARE_METATYPE(std::exception_ptr)

using testsupport::runLoop;

namespace {

class Recorder : public QObject {
public:
    QStringList log;
    bool event(QEvent *e) override
    {
        // Only the posted events are logged. Other events go to the base class and do not shift
        // the positions that the test reads from the log.
        if (e->type() == QEvent::User) {
            log << QStringLiteral("event");
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each data row too, so a count of one message always refers to the
    // current row.
    void init() { m_messages.clear(); }

    void cleanup()
    {
        // Null receiver and slot match every connection to the signal. The idle lambdas hold
        // references to a test's local variables, and a connection made with the test object as
        // context would outlive them. This also runs when a check has left the test early.
        QObject::disconnect(talvo::Application::instance(), &talvo::Application::idle, nullptr, nullptr);
    }

    void idleRunsOnlyOnceTheQueueIsEmpty()
    {
        Recorder recorder;
        for (int i = 0; i < 50; ++i)
            QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));
        connect(talvo::Application::instance(), &talvo::Application::idle, &recorder,
                [&](QObject *sender, bool &) {
                    QCOMPARE(sender, talvo::Application::instance());
                    recorder.log << QStringLiteral("idle");
                });
        // Posting only queues the events; none reaches the recorder before the loop runs.
        QVERIFY(recorder.log.isEmpty());
        runLoop(50);
        QVERIFY(recorder.log.size() > 50);
        // The 50 events fill positions 0 to 49, so a first idle entry at 50 means that none came
        // between them. An idle call after 20 events would give 20.
        QCOMPARE(recorder.log.indexOf(QStringLiteral("idle")), 50);
    }

    void idleRunsAgainWheneverTheLoopGoesIdle()
    {
        int calls = 0;
        connect(talvo::Application::instance(), &talvo::Application::idle, this,
                [&](QObject *, bool &) { ++calls; });
        QTimer ticker;
        // Each tick wakes the loop, which then runs out of work again and gives idle another turn.
        ticker.start(5);
        runLoop(100);
        QVERIFY2(calls > 2, qPrintable(QString::number(calls)));
    }

    void handlerClearingItselfIsNotCalledAgain()
    {
        int calls = 0;
        // The lambda captures this by reference because the handle is assigned only after connect
        // returns. The handler runs later, inside the loop, when the value is there.
        QMetaObject::Connection connection;
        connection = connect(talvo::Application::instance(), &talvo::Application::idle, this,
                             [&calls, &connection](QObject *, bool &) {
                                 ++calls;
                                 QObject::disconnect(connection);
                                 // A failure here leaves only the lambda, but QTest still records
                                 // it against the running test.
                                 QCOMPARE(calls, 1);
                             });
        QTimer ticker;
        ticker.start(5);
        runLoop(80);
        QCOMPARE(calls, 1);
        QVERIFY(!talvo::Application::instance()->hasIdleHandler());
    }

    void doneFalseAsksForAnotherCallWithoutAMessage()
    {
        int calls = 0;
        connect(talvo::Application::instance(), &talvo::Application::idle, this,
                [&calls](QObject *, bool &done) {
                    // Calls 1 to 4 ask for another one. The fifth leaves the flag alone, so the
                    // count stops at 5.
                    if (++calls < 5)
                        done = false;
                });
        runLoop(100); // no timer ticks in between: only done = false brings the loop back
        QCOMPARE(calls, 5);
    }

    void exceptionsAreReportedAndTheLoopGoesOn_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("timer tick") << "timer";
        QTest::newRow("event handler") << "event";
        QTest::newRow("idle call") << "idle";
    }

    void exceptionsAreReportedAndTheLoopGoesOn()
    {
        QFETCH(QString, where);
        const int before = talvo::reportedErrors();
        bool laterRan = false;
        // Context or parent of everything the rows set up, so leaving the function ends the
        // timers, the connection and the throwing object together.
        QObject target;
        QMetaObject::Connection idleConnection;
        if (where == QLatin1String("timer")) {
            QTimer::singleShot(0, &target, [] { throw std::runtime_error("Tick failed"); });
        } else if (where == QLatin1String("event")) {
            class Thrower : public QObject {
            public:
                bool event(QEvent *e) override
                {
                    if (e->type() == QEvent::User)
                        throw std::runtime_error("Tick failed");
                    return QObject::event(e);
                }
            };
            // Created on the heap because the event is delivered only when the loop runs, long
            // after this branch has ended.
            auto *thrower = new Thrower;
            thrower->setParent(&target);
            QCoreApplication::postEvent(thrower, new QEvent(QEvent::User));
        } else {
            idleConnection = connect(talvo::Application::instance(), &talvo::Application::idle, &target,
                                     [&idleConnection](QObject *, bool &) {
                                         // Disconnecting comes before the throw; otherwise every
                                         // further idle call would throw again and the error count
                                         // would pass one.
                                         QObject::disconnect(idleConnection);
                                         throw std::runtime_error("Tick failed");
                                     });
        }
        // Falls due after the exception, so it can only run if the loop survived.
        QTimer::singleShot(30, &target, [&laterRan] { laterRan = true; });
        runLoop(80);
        QVERIFY(laterRan);
        QCOMPARE(talvo::reportedErrors(), before + 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Tick failed."));
        QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
        QCOMPARE(m_messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The box every part of both programs reports an error in: the error's text as one sentence.
    void errorBoxShowsTheErrorAsASentence_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("no full stop")
            << std::make_exception_ptr(std::runtime_error("Cannot open")) << "Cannot open.";
        QTest::newRow("full stop kept")
            << std::make_exception_ptr(std::runtime_error("Bad picture.")) << "Bad picture.";
        // Blanks go first and the full stop is added afterwards: "  Late \n" becomes "Late" and
        // then "Late.".
        QTest::newRow("blanks trimmed")
            << std::make_exception_ptr(std::runtime_error("  Late \n")) << "Late.";
        // An int carries no text to show, so the fixed wording takes its place.
        QTest::newRow("not a std::exception") << std::make_exception_ptr(42) << "Unknown error.";
    }

    void errorBoxShowsTheErrorAsASentence()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        m_messages.clear();
        talvo::showErrorBox(error);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, text);
        QCOMPARE(m_messages[0].title, QApplication::applicationDisplayName());
        QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
    }

    void terminateBeforeTheLoopEndsItAtOnce()
    {
        // Last: the application object is terminated from here on.
        QTimer later;
        bool lateTimerRan = false;
        connect(&later, &QTimer::timeout, this, [&] { lateTimerRan = true; });
        // Long enough that the timer could fire only if exec really entered the loop and waited.
        later.start(2000);
        talvo::Application::instance()->terminate();
        QVERIFY(talvo::Application::instance()->terminated());
        QCOMPARE(talvo::Application::exec(), 0);
        QVERIFY(!lateTimerRan);
    }

private:
    QList<talvo::MessageRequest> m_messages;
    // Declared after the list it writes to, so it is built later and destroyed earlier, and the
    // replacement never sees a dead list. Answering Ok stands for the user closing the box.
    testsupport::SeamOverride<QMessageBox::StandardButton(const talvo::MessageRequest &)> m_box{
        talvo::showMessage, [this](const talvo::MessageRequest &request) {
            m_messages << request;
            return QMessageBox::Ok;
        }};
};

int main(int argc, char **argv)
{
    // Must exist before the test object and outlive it, hence the order of these two. The result
    // of qExec, the number of failed tests, becomes the exit code.
    talvo::Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
