// Replaced by the account sources.
