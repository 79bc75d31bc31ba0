// Keeps the site for offline starts. The first visit stores every file of
// this build under a cache named by the build (the build writes its stamp
// below); later visits are served from it, so one visit always runs one
// build's files together. A new build is a new worker file: the browser
// installs it beside the old one, it fetches the new files whole, then takes
// over and drops the old cache.
"use strict";
const STORE = "vavuvirarudo-@BUILD@";
const FILES = ["./", "index.html", "vavuvirarudo.js", "vavuvirarudo.wasm", "vavuvirarudo.data",
               "manifest.webmanifest", "icon.svg", "icon-180.png", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache: the files of this build, not older copies.
  event.waitUntil(caches.open(STORE)
    .then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("vavuvirarudo-") && k !== STORE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  // The page's address may carry the game's options: it is still the page.
  event.respondWith(caches.open(STORE)
    .then((store) => store.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
