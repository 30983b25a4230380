/** Injected at build time from the single website base URL setting (no trailing slash). */
declare const __WEBSITE_BASE_URL__: string;
