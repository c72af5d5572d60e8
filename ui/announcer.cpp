#include "announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

// Enough for the longest burst of one key press (a guess, its result, the
// turn or the end of the match) many times over.
constexpr std::size_t notifications_kept = 32;

// What an assistive technology sees of one spoken sentence: a notification
// named by the sentence, a leaf beneath the screen that spoke it. Qt's
// accessibility cache owns it and deletes it with its object.
class SpokenNotification : public QAccessibleObject {
public:
    SpokenNotification(QObject* object, QWidget& screen, const QString& spoken)
        : QAccessibleObject(object)
        , anchor(screen)
        , sentence(spoken)
    {
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&anchor); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? sentence : QString();
    }

private:
    QWidget& anchor;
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
    auto object = std::make_unique<QObject>();
    QAccessible::registerAccessibleInterface(new SpokenNotification(object.get(), anchor, sentence));
    // Readers speak a notification when it starts showing.
    QAccessibleEvent shown(object.get(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    recent.push_back(std::move(object));
    if (recent.size() > notifications_kept)
        recent.pop_front();
}
