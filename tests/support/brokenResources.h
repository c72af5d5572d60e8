#pragma once

#include "resourceTree.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <ostream>
#include <vector>

// Every way the program's resources, or its display, can be broken, and what
// the program must say then. The hardening suite runs the real program on
// every case: one line on standard error that names the file, status 1, no
// crash. The UI suite opens the window on each case of the word list, which
// fails when the game screen opens: the message box shows the word bank's
// message, and closing it ends the run with status 1.
struct BrokenResource {
    enum class Stage {
        start_up,   // the program ends before its window shows
        game_opens, // the word list is read when the game screen opens
    };
    enum class Display { offscreen, offscreen_at_ratio_two, none, unanswering };

    const char* name;
    Stage stage;
    QByteArray word_list; // null: no word list file is written
    ResourceTree::Images images;
    std::function<void(const ResourceTree&)> breakIt;
    QString named_file; // relative path that the message names; empty: no file
    QString reason;     // a part of the message that says what is wrong
    bool needs_non_root = false;
    Display display = Display::offscreen;
};

void PrintTo(const BrokenResource& broken, std::ostream* out);

// A display, ":9917" or the next free number after it, that no X server of
// this machine serves: neither its socket, nor its abstract socket, nor its
// lock file exists. Looked for once per run.
const QString& unansweredDisplay();

const std::vector<BrokenResource>& brokenResources();
// Files as hostile as the broken ones that are sound all the same: the
// program starts, within the same bounds, and the game opens.
const std::vector<BrokenResource>& hostileButSoundResources();
std::vector<BrokenResource> brokenResourcesAt(BrokenResource::Stage stage);
