// Placeholder until the status bar lands.
