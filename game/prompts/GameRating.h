#pragma once
// The rating prompt: one to five stars; a good rating leads to the store page, a low one asks for
// a comment that goes to analytics. When it shows is steered by the remote "RateGame" rule.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
template <class T>
class Describe;
class Icon;
class InputField;
class Object;
}  // namespace eng

namespace game {

class GameRating final : public eng::Component {
public:
    std::string storePage;                   // the game's store page (the build's, when not set)
    eng::Ref<eng::Object> rateObj;           // the prompt panel
    eng::Ref<eng::Object> textTab;           // the comment area, for three stars or fewer
    eng::Ref<eng::Object> applyBut;          // the apply button, shown once a rating is chosen
    eng::Ref<eng::Object> prize;             // optional: shown with the prompt and after any answer
    eng::Ref<eng::Object> prizeD;            // shown only the first time the prompt shows
    std::vector<eng::Ref<eng::Icon>> stars;  // the five stars, left to right
    std::vector<eng::vec4> colors;           // lit star colour per rating: element 0 for one star
    eng::vec4 defC{1};                       // unlit star colour, taken from the first star on opening
    eng::Ref<eng::InputField> revTxt;        // the player's comment
    int rank = 0;                            // the chosen rating, 0 before one is chosen
    eng::Ref<eng::Object> focusOnOpen;       // the control keys and a controller start on

    // Longest comment sent, in characters.
    static constexpr int kCommentLimit = 300;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Shows the prompt when it was never answered and the remote rule holds.
    void RateTheGame();
    // The prompt was answered before: only `prize` shows.
    void Rated();
    // A star button, 1 to 5; anything else is ignored.
    void SetRating(int rate);
    // The apply button: stores the rating, then the store page (4, 5) or the comment (1 to 3).
    void ApplyRating();
    // The never button: stores -1, so the prompt is never shown again.
    void NeverRate();
    // The close button and Escape: the prompt goes unanswered and may come back another time.
    void close();

    // At program start: the next prompt scene counts one more start, and the first day of play
    // is noted.
    static void program_start();
    static void describe(eng::Describe<GameRating>& d);

private:
    // Runs RateTheGame once consent is done and the remote values have arrived.
    void check_when_ready();
    bool waiting_ = false;  // the check of this scene start has not run yet
    // One start per program run, however often the prompt's scene loads.
    static inline bool counted_this_run_ = false;
};

}  // namespace game
