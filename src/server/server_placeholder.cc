// Replaced by the server sources.
