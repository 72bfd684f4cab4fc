import type { StatusCard } from "./bookPdfReadiness";

// The five sections' readiness as the engine judges it.
export function StatusCards({ cards }: { cards: readonly StatusCard[] }) {
  return (
    <ul class="book-status-cards" aria-label="Section status">
      {cards.map((card) => (
        <li key={card.title} class="book-status-card" data-status={card.status}>
          <strong>{card.title}</strong>
          <span class="book-status">{card.status}</span>
          <small>{card.detail}</small>
        </li>
      ))}
    </ul>
  );
}
