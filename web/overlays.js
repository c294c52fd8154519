// The help, About and odds overlays. One is shown at a time, in place of the
// window's controls; it takes the focus, Escape or its "Вернуться" button
// closes it, and the focus goes back to the button that opened it.
export class Overlays {
    constructor(mainView) {
        this.mainView = mainView;
        this.open = null;
        this.opener = null;
        document.addEventListener('keydown', (event) => {
            if (event.key === 'Escape' && this.open) {
                event.preventDefault();
                this.close();
            }
        });
    }

    // Whether `panel` is the overlay shown.
    isShown(panel) {
        return this.open === panel;
    }

    show(panel, opener) {
        if (this.open)
            this.open.hidden = true;
        this.open = panel;
        this.opener = opener;
        this.mainView.hidden = true;
        panel.hidden = false;
        panel.tabIndex = -1;
        panel.focus({ preventScroll: true });
        window.scrollTo(0, 0);
    }

    close() {
        if (!this.open)
            return;
        this.open.hidden = true;
        this.open = null;
        this.mainView.hidden = false;
        this.opener?.focus();
    }
}
