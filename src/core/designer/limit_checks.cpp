// Lo_Set, Ref, Ramp, Timer and ARC value: kept below Hi_Set, within the timing ranges and
// inside the ARC range of the Hi_Set band.
#include "common/number_text.h"
#include "designer/check_rules.h"
#include "designer/warning_texts.h"

namespace hvt {
namespace {

// Hi_Set of a gigohm IR row in gigohms.
double GigohmHiSet(const RowReader& row) {
  // A megohm Hi_Set is a whole number scaled to gigohms: 500 M_ohm reads as 0.5.
  if (row.InUnit(kColHiUnit, Unit::Megohm)) {
    return static_cast<double>(row.Whole(kColHiSet)) * 0.001;
  }
  return row.Number(kColHiSet);
}

// Lo_Set or Ref of a gigohm IR row: read in gigohms, moved to gigohms above 999 M_ohm and
// rounded. Returns the value; `megohms` holds the whole megohms while the unit stays M_ohm.
double ReadGigohmLimit(RowReader& row, ProDesColumn col, long long& megohms) {
  const auto unitCol = static_cast<ProDesColumn>(col + 1);
  double value = 0;
  if (row.InUnit(unitCol, Unit::Megohm)) {
    // `megohms` is set only on this branch; callers start it at 0.
    megohms = row.Whole(col);
    value = static_cast<double>(megohms) * 0.001;
    // A megohm value beyond kIrLargestMegohmText is switched to gigohms in the row at once. The
    // switch is recorded before the limits are compared, so it stays even when the check then
    // rejects.
    if (megohms > kIrLargestMegohmText) {
      row.Write(unitCol, std::string(UnitText(Unit::Gigohm)));
      row.Write(col, GigohmText(value));
    }
  } else {
    value = row.Number(col);
  }
  // Rounded to GigohmDecimals places so the comparisons use the value that will be written.
  return RoundValue(value, GigohmDecimals(value));
}

void WriteGigohmLimit(RowReader& row, ProDesColumn col, double value, long long megohms) {
  // Writes back in the unit the row shows: whole megohms, or the gigohm value with its 3 or 2
  // places.
  if (row.InUnit(static_cast<ProDesColumn>(col + 1), Unit::Megohm)) {
    row.Write(col, std::to_string(megohms));
  } else {
    row.Write(col, GigohmText(value));
  }
}

int LimitDecimals(const RowReader& row, double hiSet) {
  // GB uses a fixed number of places; other functions use the Hi_Set band's, so Lo_Set and Ref get
  // the same places as Hi_Set's band.
  return row.Is(TestFunction::GB) ? kGbLimitDecimals : HiSetBandDecimals(hiSet);
}

std::string RefIrText(const ModelInfo& model) {
  return std::string(kRef) +
         std::string(model.irKind == IrKind::Megohm ? kRefIrMegohmRange : kRefIrGigohmRange);
}

}  // namespace

CheckResult CheckLoSet(RowReader& row) {
  if (row.Is(TestFunction::IR)) {
    // Every IR branch returns, so IR rows never reach the general check below.
    switch (row.Model().irKind) {
      case IrKind::Megohm: {
        const long long hi = row.Whole(kColHiSet);
        const long long lo = row.Whole(kColLoSet);
        const auto megohms = static_cast<double>(lo);
        // Lo_Set must stay strictly under Hi_Set and inside the megohm Lo_Set range; an equal
        // value is rejected.
        if (lo >= hi || megohms < kIrMegohmLoSetMin || megohms > kIrMegohmMax) {
          return Reject(row, std::string(kLoSetIrMegohm));
        }
        row.Write(kColLoSet, std::to_string(lo));
        return Accept(row);
      }
      case IrKind::Gigohm: {
        const double hi = GigohmHiSet(row);
        long long megohms = 0;
        const double lo = ReadGigohmLimit(row, kColLoSet, megohms);
        // Both limits are compared in gigohms, whatever unit each cell uses.
        if (hi <= lo || lo < kIrGigohmLoSetMin || lo > kIrGigohmMax) {
          return Reject(row, std::string(kLoSetIrGigohm));
        }
        WriteGigohmLimit(row, kColLoSet, lo, megohms);
        return Accept(row);
      }
      case IrKind::None:
        // A model without IR accepts the value as typed, with no write.
        return Accept(row);
    }
  }
  const double hi = row.Number(kColHiSet);
  const int decimals = LimitDecimals(row, hi);
  // Rounding before the comparison means a Lo_Set that rounds up to Hi_Set is rejected.
  const double lo = RoundValue(row.Number(kColLoSet), decimals);
  if (hi <= lo) return Reject(row, std::string(kLoSet));
  row.Write(kColLoSet, FormatFixed(lo, decimals));
  return Accept(row);
}

CheckResult CheckRef(RowReader& row) {
  const ModelInfo& model = row.Model();
  if (row.Is(TestFunction::IR)) {
    switch (model.irKind) {
      case IrKind::Megohm: {
        const long long hi = row.Whole(kColHiSet);
        const long long ref = row.Whole(kColRef);
        // Ref has no lower bound on megohm models, unlike Lo_Set.
        if (ref >= hi || static_cast<double>(ref) > kIrMegohmMax) {
          return Reject(row, RefIrText(model));
        }
        row.Write(kColRef, std::to_string(ref));
        return Accept(row);
      }
      case IrKind::Gigohm: {
        const double hi = GigohmHiSet(row);
        long long megohms = 0;
        const double ref = ReadGigohmLimit(row, kColRef, megohms);
        if (hi <= ref || ref > kIrGigohmMax) return Reject(row, RefIrText(model));
        WriteGigohmLimit(row, kColRef, ref, megohms);
        return Accept(row);
      }
      case IrKind::None:
        return Accept(row);
    }
  }
  const bool gb = row.Is(TestFunction::GB);
  const double hi = row.Number(kColHiSet);
  const int decimals = LimitDecimals(row, hi);
  const double ref = RoundValue(row.Number(kColRef), decimals);
  // For GB, the bond voltage from Hi_Set, Ref and the test value must also stay within its limit.
  const bool bondVoltageOver =
      gb && Exceeds(BondVoltage(hi, ref, row.Number(kColTestValue)), kBondVoltageLimitVolts);
  if (hi <= ref || bondVoltageOver) return Reject(row, std::string(gb ? kRefGb : kRef));
  row.Write(kColRef, FormatFixed(ref, decimals));
  return Accept(row);
}

CheckResult CheckRamp(RowReader& row) {
  const double ramp = RoundValue(row.Number(kColRamp), kTimingDecimals);
  bool rampTimerOver = false;
  // Only ACW rows check ramp plus timer against the model's limit for the Hi_Set. The sum uses the
  // rounded ramp and the timer as typed.
  if (row.Is(TestFunction::ACW)) {
    const double sum = ramp + row.Number(kColTimer);
    rampTimerOver = RampTimerOver(row.Model(), TestFunction::ACW, row.Number(kColHiSet), sum);
  }
  // The sum warning takes precedence over the ramp range warning when both apply.
  if (rampTimerOver) return Reject(row, std::string(RampTimerText(row.Model())));
  if (!kRampSeconds.Contains(ramp)) return Reject(row, std::string(kRamp));
  row.Write(kColRamp, FormatFixed(ramp, kTimingDecimals));
  return Accept(row);
}

CheckResult CheckTimer(RowReader& row) {
  const std::optional<TestFunction> function = row.Function();
  const double timer = RoundValue(row.Number(kColTimer), kTimingDecimals);
  std::string_view text;
  // Without a function the timer is not range-checked: it is written rounded and accepted.
  if (function) {
    const bool newFirmware = row.NewFirmware();
    bool rampTimerOver = false;
    if (row.Is(TestFunction::ACW)) {
      const double sum = row.Number(kColRamp) + timer;
      rampTimerOver = RampTimerOver(row.Model(), TestFunction::ACW, row.Number(kColHiSet), sum);
    }
    if (rampTimerOver) {
      text = RampTimerText(row.Model());
    } else if (!TimerRange(*function, newFirmware).Contains(timer)) {
      text = row.Is(TestFunction::IR) && !newFirmware ? kTimerIr : kTimer;
    }
  }
  if (!text.empty()) return Reject(row, std::string(text));
  row.Write(kColTimer, FormatFixed(timer, kTimingDecimals));
  return Accept(row);
}

CheckResult CheckArcValue(RowReader& row) {
  const ModelInfo& model = row.Model();
  const std::optional<TestFunction> function = row.Function();
  const double hi = row.Number(kColHiSet);
  const int decimals = HiSetBandDecimals(hi);
  const double arc = RoundValue(row.Number(kColArcValue), decimals);
  // A Hi_Set outside every band puts no limit on the ARC value here.
  const std::optional<Range> range =
      function ? ArcRange(model, *function, hi) : std::optional<Range>();
  if (range && !range->Contains(arc))
    return Reject(row, std::string(ArcValueText(function, model)));
  row.Write(kColArcValue, FormatFixed(arc, decimals));
  return Accept(row);
}

}  // namespace hvt
