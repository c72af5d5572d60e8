/*
 * Stores a player's name and points; setScore replaces the total, so callers add beforehand.
 */
#include "jogador.h"

#include <utility>

Jogador::Jogador(std::string player_name)
    : name(std::move(player_name))
{
}

void Jogador::setScore(int new_score)
{
    score = new_score;
}

int Jogador::getScore() const
{
    return score;
}

const std::string& Jogador::getName() const
{
    return name;
}
