import { bandY, chartBands, chartBox, dateScale, plotBottom, plotLeft, plotRight } from "./chartGeometry";
import { dateOnlyText, pointTitle } from "./historyLabels";
import type { ProgressPoint, ProgressSeries } from "./historyTypes";

interface BandChartProps {
  series: ProgressSeries;
  // The chosen target as the engine formats it, or null.
  target: { band: number; formattedBand: string } | null;
}

// A section's points: Reading as circles, Listening as squares, so the two
// lines stay apart without colour (forced colours draw both in one).
function PointMark({ section, point, x }: { section: string; point: ProgressPoint; x: number }) {
  const y = bandY(point.band);
  const fill = point.fullLength ? "band-point filled" : "band-point hollow";
  const title = <title>{pointTitle(section, point.date, point.formattedBand)}</title>;
  if (section === "reading") {
    return (
      <circle class={`${fill} series-reading`} cx={x} cy={y} r={5.5}>
        {title}
      </circle>
    );
  }
  return (
    <rect class={`${fill} series-listening`} x={x - 5} y={y - 5} width={10} height={10}>
      {title}
    </rect>
  );
}

// The estimated band of every Listening and Reading entry by date, one line
// per section; the page draws what the engine's series holds.
export function BandChart({ series, target }: BandChartProps) {
  const scale = dateScale(series);
  if (scale === null) return null;
  return (
    <svg class="band-chart" role="img" aria-label="Band over time" viewBox={`0 0 ${chartBox.width} ${chartBox.height}`}>
      {chartBands.map((band) => (
        <g key={band}>
          <line class="band-grid" x1={plotLeft} x2={plotRight} y1={bandY(band)} y2={bandY(band)} />
          <text class="band-axis" x={plotLeft - 10} y={bandY(band) + 4} text-anchor="end">
            {band}
          </text>
        </g>
      ))}
      <text class="band-axis" x={plotLeft} y={plotBottom + 24} text-anchor="start">
        {dateOnlyText(scale.first)}
      </text>
      {scale.last !== scale.first && (
        <text class="band-axis" x={plotRight} y={plotBottom + 24} text-anchor="end">
          {dateOnlyText(scale.last)}
        </text>
      )}
      {target !== null && (
        <g class="band-target">
          <line x1={plotLeft} x2={plotRight} y1={bandY(target.band)} y2={bandY(target.band)} />
          <text x={plotRight} y={bandY(target.band) - 6} text-anchor="end">
            {`Target ${target.formattedBand}`}
          </text>
        </g>
      )}
      {series.sections.map(({ section, points }) => (
        <g key={section} class={`band-series series-${section}`}>
          {points.length > 1 && (
            <polyline
              class={`band-line series-${section}`}
              points={points.map((point) => `${scale.x(point.date)},${bandY(point.band)}`).join(" ")}
            />
          )}
          {points.map((point) => (
            <PointMark key={point.entryId} section={section} point={point} x={scale.x(point.date)} />
          ))}
        </g>
      ))}
    </svg>
  );
}
