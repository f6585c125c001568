// Replaced by the cache sources.
