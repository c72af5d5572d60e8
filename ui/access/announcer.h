#pragma once

#include <QString>

#include <deque>
#include <memory>

class QObject;
class QWidget;

// Speaks sentences to a screen reader. With Qt 6.8 and later each sentence
// is an announcement, which a reader speaks and brailles without a role
// word. Qt 6.4 has none: there each sentence becomes an accessible
// notification of its own, holding the sentence as a label, shown once; the
// assistive technology reads it when it arrives, after the word for its
// role, and keeps it in its notification history. A notification never
// changes, so a reader that asks for its text late still gets the right
// sentence. Nothing is built while no assistive technology listens. Owned
// by the screen that it speaks for.
class Announcer {
public:
    // `anchor` is the screen, the notifications' parent in the accessible
    // tree; not owned, it outlives the announcer.
    explicit Announcer(QWidget& anchor);
    virtual ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // True while an assistive technology is connected.
    virtual bool listening() const;
    virtual void say(const QString& sentence);

private:
    void showNotification(const QString& sentence);

    QWidget& anchor;
    // The latest notifications, oldest first, kept alive for a reader that
    // is still catching up; owned here, without a Qt parent.
    std::deque<std::unique_ptr<QObject>> recent;
};
