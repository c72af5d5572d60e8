#include "announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>
#include <QtGlobal>

// Qt 6.8 asks a reader to announce a message outright (Debian 13); Qt 6.4
// has no such request and drops alert events (Debian 12).
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace {

// Enough for the longest burst of one key press (a guess, its result, the
// turn or the end of the match) many times over.
constexpr std::size_t notifications_kept = 32;

// What an assistive technology sees of one spoken sentence: a notification
// without a name of its own, beneath the screen that spoke it, holding one
// label with the sentence. Orca speaks a notification's role and its labels,
// and puts the labels' text on the braille line and in its message history;
// a name on the notification would be spoken but never brailled. Qt's
// accessibility cache owns both interfaces and deletes them with their
// objects.
class SpokenNotification : public QAccessibleObject {
public:
    SpokenNotification(QObject* object, QWidget& screen, QObject& line)
        : QAccessibleObject(object)
        , anchor(screen)
        , sentence_line(line)
    {
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&anchor); }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(&sentence_line) : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == &sentence_line ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text) const override { return {}; }

private:
    QWidget& anchor;
    QObject& sentence_line;
};

// The label inside a spoken notification: the sentence as its name.
class SpokenLine : public QAccessibleObject {
public:
    SpokenLine(QObject& line, QObject& notification, const QString& spoken)
        : QAccessibleObject(&line)
        , owner(notification)
        , sentence(spoken)
    {
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&owner); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? sentence : QString();
    }

private:
    QObject& owner;
    const QString sentence;
};

} // namespace

Announcer::Announcer(QWidget& screen)
    : anchor(screen)
{
}

Announcer::~Announcer() = default;

bool Announcer::listening() const
{
    return QAccessible::isActive();
}

void Announcer::say(const QString& sentence)
{
    if (!listening())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Spoken and brailled without a role word before it.
    QAccessibleAnnouncementEvent announcement(&anchor, sentence);
    QAccessible::updateAccessibility(&announcement);
#else
    showNotification(sentence);
#endif
}

void Announcer::showNotification(const QString& sentence)
{
    auto object = std::make_unique<QObject>();
    // A Qt child: deleted with the notification's object.
    auto* line = new QObject(object.get());
    QAccessible::registerAccessibleInterface(new SpokenNotification(object.get(), anchor, *line));
    QAccessible::registerAccessibleInterface(new SpokenLine(*line, *object, sentence));
    // Readers speak a notification when it starts showing.
    QAccessibleEvent shown(object.get(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    recent.push_back(std::move(object));
    if (recent.size() > notifications_kept)
        recent.pop_front();
}
