#pragma once

// The settings were once kept under this organisation name; they now live under "Versetta".
inline constexpr const char* kLegacySettingsOrganization = "Local AppWizard-Generated Applications";

// On the first start under the current organisation, copies every key of the settings kept
// under the old one into the current store, and marks the store as moved, so that later
// starts never copy again over newer values. Nothing is copied into a store that already holds
// settings. The old store stays as it was, for a copy of the program that still reads it.
// The number of keys copied.
int MoveLegacySettings();
