// The page's side of a worker running the duel engine (engine-worker.js).
//
//   const engine = new EngineWorker();
//   await engine.ready;                       // rejects if the engine cannot load
//   const answer = await engine.ask('duel', kind, texts);
export class EngineWorker {
    constructor() {
        this.nextId = 1;
        this.waiting = new Map();
        this.worker = new Worker('engine-worker.js');
        this.ready = new Promise((resolve, reject) => {
            this.worker.addEventListener('message', (event) => {
                const message = event.data;
                if (message.type === 'ready') {
                    resolve();
                } else if (message.type === 'failed') {
                    reject(new Error('the duel engine could not be loaded'));
                    this.failAll();
                } else if (message.type === 'answer') {
                    this.waiting.get(message.id)?.(message.answer);
                    this.waiting.delete(message.id);
                }
            });
            this.worker.addEventListener('error', (event) => {
                event.preventDefault();
                reject(new Error('the duel engine could not be loaded'));
                this.failAll();
            });
        });
    }

    // Asks the engine for a duel ('duel') or its odds ('odds') of duel type
    // `kind` (0..2) from the eight field texts; resolves with its answer.
    ask(op, kind, fields) {
        const id = this.nextId++;
        return new Promise((resolve) => {
            this.waiting.set(id, resolve);
            this.worker.postMessage({ id, op, kind, fields });
        });
    }

    failAll() {
        for (const resolve of this.waiting.values())
            resolve({ failed: true });
        this.waiting.clear();
    }
}
