// The page's host: the functions the game calls by the host method names.
// A real page replaces this file with its own (ads, rating, gifts); this one
// logs each request and answers as a host without those services would.
window.kelvaraHost = {
  requests: [], // the last 100, for a look from the console
  note(name, args) {
    this.requests.push({ name, args });
    if (this.requests.length > 100) this.requests.shift();
    console.log('host: ' + name + '(' + args.join(', ') + ')');
  },
  showAdvertise() { this.note('showAdvertise', []); },
  showBanner() { this.note('showBanner', []); },
  hideBanner() { this.note('hideBanner', []); },
  rateGame() { this.note('rateGame', []); },
  showGift() { this.note('showGift', []); },
  closeNativeAd() { this.note('closeNativeAd', []); },
  showNativeAd(...args) { this.note('showNativeAd', args); },
  getGiftCount() { this.note('getGiftCount', []); return -1; },
  hasNativeAd() { this.note('hasNativeAd', []); return 0; },
};
