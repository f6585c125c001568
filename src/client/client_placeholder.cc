// Replaced by the client sources.
