// Placeholder so the platform library builds before its first unit lands.
