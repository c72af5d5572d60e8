#pragma once

#include <string>

// One player's record for the whole run: the name as typed and the points of
// the current match. Owned by the match controller.
class Jogador {
public:
    explicit Jogador(std::string player_name);

    void setScore(int score);
    int getScore() const;
    const std::string& getName() const;

private:
    std::string name;
    int score = 0;
};
