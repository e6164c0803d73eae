#pragma once

namespace kolumbra {

// Holds back what libraries print on stderr while they probe for devices, for its lifetime: the
// host says in one line what matters.
class StderrSilenced {
  public:
    StderrSilenced();
    ~StderrSilenced();
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

  private:
    int saved_;
};

}  // namespace kolumbra
