// Placeholder so the ui library builds before its first unit lands.
