// Placeholder so the database library builds before its first unit lands.
