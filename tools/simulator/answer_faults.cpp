/*
 * Decides for each answer whether it is lost, garbled or passed on unchanged. Counts queued by
 * DropNext and GarbleNext take precedence over the random rates. Pick chooses the positions that
 * GarbleText or GarbleBinary alter. All randomness comes from one generator, so a fixed seed
 * repeats the same faults.
 */
#include "simulator/answer_faults.h"

#include <string_view>
#include <vector>

namespace kelvra::simulator {

namespace {

constexpr std::string_view kGarbage = "#%&*@!$~gjqwxyz";

// Some of the positions, at least one when there are any.
std::vector<size_t> Pick(const std::vector<size_t>& positions, std::mt19937& random) {
  std::vector<size_t> picked;
  // Each position is kept independently with probability one half, so on average half of them
  // change.
  std::bernoulli_distribution coin(0.5);
  for (size_t position : positions) {
    if (coin(random))
      picked.push_back(position);
  }
  if (picked.empty() && !positions.empty())
    picked.push_back(positions[random() % positions.size()]);
  return picked;
}

}  // namespace

std::optional<std::string> AnswerFaults::Apply(std::string answer, bool textInterface) {
  std::uniform_real_distribution<double> share(0, 1);
  // A single draw serves both rates. With drop 0.1 and garble 0.2, a draw of 0.05 loses the
  // answer, 0.25 garbles it and 0.5 passes it. When both rates are zero nothing is drawn, so
  // pending counts alone use no random numbers here.
  const double draw = dropRate_ > 0 || garbleRate_ > 0 ? share(random_) : 1;
  if (drops_ > 0 || draw < dropRate_) {
    drops_ = drops_ > 0 ? drops_ - 1 : 0;
    return std::nullopt;
  }
  if (garbles_ > 0 || draw < dropRate_ + garbleRate_) {
    garbles_ = garbles_ > 0 ? garbles_ - 1 : 0;
    return textInterface ? GarbleText(std::move(answer), random_)
                         : GarbleBinary(std::move(answer), random_);
  }
  return answer;
}

std::string GarbleText(std::string answer, std::mt19937& random) {
  // A trailing prompt is excluded so the reader still finds where the answer ends.
  const size_t end = answer.ends_with('>') ? answer.size() - 1 : answer.size();
  std::vector<size_t> positions;
  for (size_t i = 0; i < end; ++i) {
    if (answer[i] != '\r' && answer[i] != '\n' && answer[i] != ' ')
      positions.push_back(i);
  }
  for (size_t position : Pick(positions, random))
    answer[position] = kGarbage[random() % kGarbage.size()];
  return answer;
}

std::string GarbleBinary(std::string answer, std::mt19937& random) {
  // Only a 0x02 start with a non-zero second byte counts as a data frame. The rejection 0x02 0x00
  // has a zero second byte, so any of its bytes may change.
  const bool frame = answer.size() > 2 && answer[0] == '\x02' && answer[1] != '\0';
  std::vector<size_t> positions;
  for (size_t i = frame ? 2 : 0; i < answer.size(); ++i)
    positions.push_back(i);
  std::uniform_int_distribution<int> change(1, 255);  // never 0: every picked byte changes
  for (size_t position : Pick(positions, random))
    answer[position] = static_cast<char>(answer[position] ^ change(random));
  return answer;
}

}  // namespace kelvra::simulator
