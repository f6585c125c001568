// Placeholder until the game screen lands.
